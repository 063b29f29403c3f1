#pragma once

class LauncherContext;

// Thread 0. When the last opening of the skin archive fell back to the built-in skin because an
// item of resources.zip did not load, or the file was no archive (BrokenSkinItem), tells the
// player which; when it kept resources.zip but draws some of its images from the built-in skin
// (MissingSkinImages), names the first few. In the UI language; nothing otherwise. The notice is
// not an update error: it leaves the automatic continuation of downloads alone.
void PostBrokenSkinNotice(LauncherContext& context);
