#pragma once

namespace ui {

// Registers every control type of this folder with the ControlFactory under its element name
// (ControlFactory::Register). Called once, on the factory's first use.
void RegisterControlTypes();

}  // namespace ui
