#pragma once

#include "ui/core/attribute/attribute_table.h"

namespace ui {

// The markup attributes every control knows; tables of derived classes extend it.
const AttributeTable& ControlAttributeTable();

}  // namespace ui
