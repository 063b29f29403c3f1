"""Where a named control of the skin stands inside its window, worked out from the skin's XML the
way the UI framework lays boxes out: vertical and horizontal boxes stack their children with
their margins and the box's padding and child margin, fixed sizes first and the stretching
children sharing what is left; other boxes put each child at their padding corner, aligned.

A size comes from the element, else from its class in global.xml (classes may name a class),
else it stretches; "auto" takes the size of the element's normal image. Enough for the demo to
click buttons by their place in the skin; labels sized by their text do not count here."""
import json
import os
import re
import struct
import xml.etree.ElementTree as ET

VERTICAL = {"VBox", "VListBox"}
HORIZONTAL = {"HBox", "HListBox"}


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return struct.unpack(">II", head[16:24])


def numbers(text, count):
    values = [int(v) for v in re.findall(r"-?\d+", text or "")][:count]
    return values + [0] * (count - len(values))


class Skin:
    """The skin of one theme: its XML under resources/themes/<theme>, its images (rendered at
    build time) in images_folder."""

    def __init__(self, theme_folder, images_folder):
        self.theme_folder = theme_folder
        self.images_folder = images_folder
        self.classes = {}
        for element in ET.parse(os.path.join(theme_folder, "global.xml")).getroot().iter("Class"):
            self.classes[element.get("name")] = dict(element.attrib)

    def attributes(self, element):
        """The element's attributes over those of its classes (a class may name another)."""
        merged = {}
        chain, name = [], element.get("class")
        while name and name in self.classes and name not in chain:
            chain.append(name)
            name = self.classes[name].get("class")
        for name in reversed(chain):
            merged.update(self.classes[name])
        merged.update(element.attrib)
        return merged

    def image_size(self, attributes, skin_folder):
        text = attributes.get("normalimage") or attributes.get("bkimage") or ""
        match = re.search(r"file='([^']+)'", text)
        name = match.group(1) if match else text
        if not name:
            return None
        for base in (os.path.join(self.images_folder, skin_folder), os.path.join(self.theme_folder, skin_folder)):
            path = os.path.normpath(os.path.join(base, name))
            if os.path.isfile(path):
                return png_size(path)
        return None

    def load(self, relative):
        """The root element of a skin file and the folder its images are relative to."""
        root = ET.parse(os.path.join(self.theme_folder, relative)).getroot()
        return root, os.path.dirname(relative)


class Layouter:
    def __init__(self, skin, skin_folder, mounts, auto_boxes=False):
        self.skin = skin
        self.skin_folder = skin_folder
        # {container name: element whose children fill it}: a tab box shows one page file.
        self.mounts = mounts
        # Boxes sized "auto" without an image take their content's length (else 0).
        self.auto_boxes = auto_boxes

    def size(self, element, axis):
        """A fixed length along 'width' or 'height', or None when the element stretches."""
        attributes = self.skin.attributes(element)
        value = attributes.get(axis, "stretch")
        if value == "auto":
            image = self.skin.image_size(attributes, self.skin_folder)
            if image:
                return image[0 if axis == "width" else 1]
            if self.auto_boxes and (element.tag in VERTICAL or element.tag in HORIZONTAL):
                minimum = int(attributes.get("min" + axis, "0") or 0)
                return max(minimum, self.content_length(element, axis))
            return 0
        return int(value) if value.lstrip("-").isdigit() else None

    def content_length(self, element, axis):
        """The length of a box's content along the axis: its padding and its children with
        their margins, stacked along the box's direction, else the longest one."""
        attributes = self.skin.attributes(element)
        pad = numbers(attributes.get("padding"), 4)
        near, far = (1, 3) if axis == "height" else (0, 2)
        lengths = []
        for kid in self.children(element):
            m = numbers(self.skin.attributes(kid).get("margin"), 4)
            lengths.append((self.size(kid, axis) or 0) + m[near] + m[far])
        stacked = (element.tag in VERTICAL) == (axis == "height")
        if stacked:
            inner = sum(lengths) + int(attributes.get("childmargin", "0")) * max(0, len(lengths) - 1)
        else:
            inner = max(lengths, default=0)
        return pad[near] + pad[far] + inner

    def children(self, element):
        name = element.get("name")
        if name in self.mounts:
            return list(self.mounts[name])
        return [child for child in element if child.get("visible") != "false" and child.get("float") != "true"]

    def find(self, element, rect, target):
        """The rectangle (left, top, right, bottom) of the control named target, or None."""
        if element.get("name") == target:
            return rect
        attributes = self.skin.attributes(element)
        pad = numbers(attributes.get("padding"), 4)
        inner = (rect[0] + pad[0], rect[1] + pad[1], rect[2] - pad[2], rect[3] - pad[3])
        tag = element.tag
        kids = self.children(element)
        if tag in VERTICAL or tag in HORIZONTAL:
            places = self.linear(kids, inner, tag in VERTICAL, int(attributes.get("childmargin", "0")))
        else:
            places = [self.overlay(kid, inner) for kid in kids]
        for kid, place in zip(kids, places):
            found = self.find(kid, place, target)
            if found:
                return found
        return None

    def aligned(self, kid, near, far, margin_near, margin_far, length, axis):
        key = "valign" if axis == "height" else "halign"
        align = self.skin.attributes(kid).get(key, "")
        if length is None:
            return near + margin_near, far - margin_far
        if align in ("center",):
            start = near + (far - near + margin_near - margin_far - length) // 2
        elif align in ("bottom", "right"):
            start = far - margin_far - length
        else:
            start = near + margin_near
        return start, start + length

    def overlay(self, kid, rect):
        m = numbers(self.skin.attributes(kid).get("margin"), 4)
        left, right = self.aligned(kid, rect[0], rect[2], m[0], m[2], self.size(kid, "width"), "width")
        top, bottom = self.aligned(kid, rect[1], rect[3], m[1], m[3], self.size(kid, "height"), "height")
        return left, top, right, bottom

    def linear(self, kids, rect, vertical, child_margin):
        main_axis, cross_axis = ("height", "width") if vertical else ("width", "height")
        start, end = (rect[1], rect[3]) if vertical else (rect[0], rect[2])
        cross_near, cross_far = (rect[0], rect[2]) if vertical else (rect[1], rect[3])
        margins = []
        for kid in kids:
            m = numbers(self.skin.attributes(kid).get("margin"), 4)
            margins.append((m[1], m[3], m[0], m[2]) if vertical else (m[0], m[2], m[1], m[3]))
        lengths = [self.size(kid, main_axis) for kid in kids]
        fixed = sum(l or 0 for l in lengths) + sum(a + b for a, b, _, _ in margins) + child_margin * (len(kids) - 1)
        stretching = sum(l is None for l in lengths)
        each = max(0, (end - start - fixed) // stretching) if stretching else 0
        leftover = end - start - fixed - each * stretching
        places, pos = [], start
        for kid, length, (before, after, cross_before, cross_after) in zip(kids, lengths, margins):
            if length is None:
                length = each + (1 if leftover > 0 else 0)
                leftover -= 1
            first, last = self.aligned(kid, cross_near, cross_far, cross_before, cross_after,
                                       self.size(kid, cross_axis), cross_axis)
            main_first = pos + before
            places.append((first, main_first, last, main_first + length) if vertical
                          else (main_first, first, main_first + length, last))
            pos = main_first + length + after + child_margin
        return places


def place_of(skin, window_file, name, pages=None, auto_boxes=False):
    """(left, top, right, bottom) of the control in the window's skin, measured from the skin's
    top-left corner; pages maps a container's name to the page file it shows (or to a list of
    page files it shows one after the other, named "<container>.<position>"). None when the
    skin has no such control. With auto_boxes, boxes sized "auto" take their content's length."""
    root, folder = skin.load(window_file)
    mounts = {}
    for container, page_files in (pages or {}).items():
        listed = isinstance(page_files, list)
        mounts[container] = []
        for position, page_file in enumerate(page_files if listed else [page_files]):
            if not os.path.isfile(os.path.join(skin.theme_folder, page_file)):
                return None
            page_root, _ = skin.load(page_file)
            # A page is a vertical box that takes its file's one element's attributes and children.
            pages_content = [element for element in page_root if element.tag == "ListContainerElement"]
            for element in pages_content:
                element.tag = "VBox"
                if listed:
                    element.set("name", f"{container}.{position}")
            mounts[container] += pages_content
    width, height = numbers(root.get("size"), 2)
    layouter = Layouter(skin, folder, mounts, auto_boxes)
    for child in root:
        found = layouter.find(child, (0, 0, width, height), name)
        if found:
            return found
    return None


def window_size(skin, window_file):
    root, _ = skin.load(window_file)
    return tuple(numbers(root.get("size"), 2))


def jump_links(skin, language="en"):
    """The link bar's buttons as the main window builds them from the presentation settings:
    (link key, element) per "Forum" entry of the language (else of "en", else the entries given
    for all), then "FAQ"; each a button sized by its normal image."""
    with open(os.path.join(skin.theme_folder, "common_config.json"), encoding="utf-8") as f:
        config = json.loads(re.sub(r",(\s*[\]}])", r"\1", f.read()))

    forums = config.get("Forum")
    if isinstance(forums, dict):
        forums = forums.get(language, forums.get("en"))
    links = []
    for forum in forums if isinstance(forums, list) else []:
        if forum.get("name") and forum.get("NormalImage") and forum.get("HotImage"):
            links.append(("Forum_" + forum["name"], forum["NormalImage"]))
    faq = config.get("FAQ", {})
    if isinstance(faq, dict) and faq.get("NormalImage") and faq.get("HotImage"):
        links.append(("FAQ", faq["NormalImage"]))
    return [(key, ET.Element("Button", {"name": key, "width": "auto", "height": "auto", "halign": "center",
                                        "valign": "center", "normalimage": image}))
            for key, image in links]


def jump_link_place(skin, key, language="en"):
    """(left, top, right, bottom) of the link bar's button for the link key, or None."""
    root, folder = skin.load("main/skin.xml")
    width, height = numbers(root.get("size"), 2)
    layouter = Layouter(skin, folder, {"jump_links": [element for _, element in jump_links(skin, language)]})
    for child in root:
        found = layouter.find(child, (0, 0, width, height), key)
        if found:
            return found
    return None
