"""The demo's player: finds the launcher's windows on the X display, clicks their controls where
the skin puts them, presses keys in its dialogs, and takes a screenshot at each stage. Where a
window or a control is not there (yet), the stage falls back to what the launcher's window
messages can ask for, and the player notes it, to say so plainly at the end."""
import os
import time

import demo_screen
import skin_places

MAIN_TITLE = "Launcher"
MAIN_SKIN = "main/skin.xml"


def say(text):
    print(f"[demo] {text}", flush=True)


class Player:
    def __init__(self, screen, skin):
        self.screen = screen
        self.skin = skin
        self.main_size = skin_places.window_size(skin, MAIN_SKIN)
        self.fallbacks = []
        self.through_window = []

    # --- windows -------------------------------------------------------------------------------

    def main_window(self, timeout=0):
        return demo_screen.find_window(MAIN_TITLE, timeout)

    def dialog(self, title, timeout=0):
        return demo_screen.find_window(title, timeout)

    def point(self, window, window_file, name, pages=None, scrolled=0):
        """The screen point at the centre of the named control, or None when the skin has none;
        scrolled: how far the pages around it are scrolled up (their boxes then take the length
        of their content)."""
        place = skin_places.place_of(self.skin, window_file, name, pages, auto_boxes=scrolled > 0) if window else None
        if place is None:
            return None
        left, top = window.content(*skin_places.window_size(self.skin, window_file))
        return left + (place[0] + place[2]) // 2, top + (place[1] + place[3]) // 2 - scrolled

    def click(self, window, window_file, name, pages=None, scrolled=0):
        """Clicks the control; False when the window's skin has no such control."""
        at = self.point(window, window_file, name, pages, scrolled)
        if at is None:
            return False
        self.screen.click(*at)
        return True

    def click_link(self, window, key):
        """Clicks the link bar's button of the link key; False when the bar has none."""
        place = skin_places.jump_link_place(self.skin, key) if window else None
        if place is None:
            return False
        left, top = window.content(*self.main_size)
        self.screen.click(left + (place[0] + place[2]) // 2, top + (place[1] + place[3]) // 2)
        return True

    def hover(self, window, window_file, name, pages=None):
        """Rests the pointer on the control; False when the window's skin has no such control."""
        return self.point_at(self.screen.hover, window, window_file, name, pages)

    def point_at(self, action, window, window_file, name, pages):
        at = self.point(window, window_file, name, pages)
        if at is None:
            return False
        action(*at)
        return True

    def park_pointer(self):
        """Moves the pointer off the launcher, so no control shows its hover look in a shot."""
        self.screen.hover(5, 5)

    # --- stages --------------------------------------------------------------------------------

    def shot(self, stage, whole_screen=False):
        """A screenshot of the main window (or of the whole screen when it is hidden or asked
        for); prints and returns the path."""
        window = None if whole_screen else self.main_window()
        area = None
        if window is not None:
            left, top = window.content(*self.main_size)
            area = (left, top, *self.main_size)
        path, _ = self.screen.shot(stage, area)
        if path is None:
            return None
        what = "the launcher window" if area else "the screen"
        say(f"screenshot of {what}: {path}")
        return path

    def wait_still(self, window, window_file, timeout=10):
        """Waits until the window's skin content shows the same picture twice in a row (its fade
        or scroll has ended); False when it still changes after the timeout."""
        width, height = skin_places.window_size(self.skin, window_file)
        left, top = window.content(width, height)
        return self.screen.wait_still((left, top, width, height), timeout)

    def dialog_shot(self, stage, window, window_file):
        """A screenshot of a dialog's skin content; prints and returns the path."""
        width, height = skin_places.window_size(self.skin, window_file)
        left, top = window.content(width, height)
        path, _ = self.screen.shot(stage, (left, top, width, height))
        if path:
            say(f"screenshot of the {stage}: {path}")
        return path

    def used_window(self, stage):
        self.through_window.append(stage)
        say(f"{stage}: done through the window")

    def used_fallback(self, stage, why):
        self.fallbacks.append((stage, why))
        say(f"FALLBACK for {stage}: {why}")

    def summary(self):
        say("stages done through the window: " + (", ".join(self.through_window) or "none"))
        if not self.fallbacks:
            say("no stage used a fallback")
        for stage, why in self.fallbacks:
            say(f"stage with a fallback: {stage} ({why})")


def wait_until(condition, timeout, step=0.2):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(step)
    return condition()


def images_folder(build):
    return os.path.join(build, "skin", "images")
