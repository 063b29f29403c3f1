"""Checks of the skin files, run by make_skin.py before they go into the archive.

A broken skin file only shows when a window fails to open or a control silently draws
nothing, so what the launcher's readers would skip or cut short stops the build instead:
XML that is not well formed, begins with a byte-order mark, quotes an attribute with single
quotes, names an attribute the reader cuts short or holds a comment the reader ends early;
an element no factory knows, or an attribute the element does not read; a class, font or
colour name that global.xml and the file do not define; an image that is not in the
archive; JSON that does not parse; a language line that is not a "KEY = text" entry.
"""
import json
import posixpath
import re
import xml.dom.minidom

class SkinError(Exception):
    pass


def fail(path, message):
    raise SkinError(f"{path}: {message}")


ATTRIBUTE = re.compile(rb"\s([^\s=<>/]+)\s*=\s*(\"[^\"]*\"|'[^']*')")


def check_xml(path, data):
    if data.startswith(b"\xef\xbb\xbf"):
        fail(path, "starts with a byte-order mark, which the markup reader does not skip in the archive")
    try:
        xml.dom.minidom.parseString(data)
    except Exception as error:  # the parser's own message says where
        fail(path, f"not well-formed XML: {error}")
    # The markup reader ends a comment at the first "->".
    for comment in re.finditer(rb"<!--(.*?)-->", data, flags=re.S):
        if b"->" in comment.group(1) + b"-":
            fail(path, "a comment holds '->', where the markup reader would end it")
    # The markup reader takes attribute values in double quotes only, and its names end at a
    # hyphen or a full stop.
    text = re.sub(rb"<!--.*?-->", b"", data, flags=re.S)
    for tag in re.finditer(rb"<[A-Za-z][^>]*>", text):
        for attribute in ATTRIBUTE.finditer(tag.group(0)):
            name, value = attribute.group(1), attribute.group(2)
            if not value.startswith(b'"'):
                fail(path, f"attribute {name.decode()} has its value in single quotes")
            if not re.fullmatch(rb"[A-Za-z0-9_:]+", name):
                fail(path, f"attribute {name.decode()} has a name the markup reader cuts short")


def check_json(path, data):
    try:
        json.loads(re.sub(r",(\s*[\]}])", r"\1", data.decode("utf-8")))
    except Exception as error:
        fail(path, f"not valid JSON: {error}")


LANGUAGE_LINE = re.compile(r"^(STRING_[A-Z0-9_]+) = ([^=]+)$")


def check_language(path, data):
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError as error:
        fail(path, f"not UTF-8: {error}")
    for number, line in enumerate(text.splitlines(), 1):
        line = line.strip()
        if not line or line.startswith(";"):
            continue
        if not LANGUAGE_LINE.match(line):
            fail(path, f"line {number} is not 'STRING_KEY = text' with no '=' in the text")


CHECKS = {".xml": check_xml, ".json": check_json, ".ini": check_language}


IMAGE_ATTRIBUTE = re.compile(rb'\s(\w*image)="([^"]*)"')
IMAGE_MEMBER = re.compile(r'"(NormalImage|HotImage)"\s*:\s*"([^"]*)"')


def image_name(value):
    """The file an image string names: its file or res key, else the whole text."""
    match = re.search(r"(?:file|res)='([^']*)'", value)
    return match.group(1) if match else value


def referenced_images(name, data):
    """(archive name, image) of every image a skin file names. Paths are relative to the
    window's folder; global.xml and the presentation settings serve windows one folder below
    the theme, so "../x" from them is resolved from there."""
    folder = posixpath.dirname(name)
    if posixpath.basename(folder) == "default":
        folder = posixpath.join(folder, "main")
    if name.endswith(".xml"):
        values = [v.decode("utf-8") for _, v in IMAGE_ATTRIBUTE.findall(data)]
    elif name.endswith(".json"):
        values = [v for _, v in IMAGE_MEMBER.findall(data.decode("utf-8"))]
    else:
        return
    for value in values:
        image = image_name(value)
        if image:
            yield posixpath.normpath(posixpath.join(folder, image)), image


# Elements the markup builder knows: resources, structure, the control factory's names, and
# the launcher windows' own ("CefControl").
ELEMENTS = {
    "Window", "Global", "Font", "TextColor", "Class", "Image", "Include", "Event", "BubbledEvent",
    "Box", "HBox", "VBox", "TileBox", "ChildBox", "Control", "Label", "Button", "Option", "CheckBox",
    "LabelBox", "ButtonBox", "OptionBox", "CheckBoxBox", "ListContainerElement", "Progress",
    "CircleProgress", "Slider", "ScrollBar", "RichEdit", "Combo", "TabBox", "HTabBox", "VTabBox",
    "ListBox", "HListBox", "VListBox", "TileListBox", "VirtualListBox", "TreeView", "TreeNode",
    "CefControl",
}
# Attributes each element reads, for the elements whose whole vocabulary is known here; other
# elements (lists, tabs, edits, ...) are not checked. A Class may carry any of them.
_CONTROL = set("""class halign valign margin bkcolor bkcolor1 bordersize borderround width height maxwidth
    maxheight state cursortype renderoffset normalcolor hotcolor pushedcolor disabledcolor bordercolor
    leftbordersize topbordersize rightbordersize bottombordersize bkimage bkimageadaptlanguage minwidth
    minheight name tooltiptext tooltiptextid dataid enabled mouse keyboard visible fadevisible float shrink menu
    cache nofocus alpha normalimage hotimage pushedimage disabledimage forenormalimage forehotimage
    forepushedimage foredisabledimage fadealpha fadehot fadewidth fadeheight fadeinoutxfromleft
    fadeinoutxfromright fadeinoutyfromtop fadeinoutyfrombottom receivepointer channel""".split())
_BOX = {"padding", "childmargin", "mousechild"}
_LABEL = set("""align endellipsis singleline linelimit text textid font normaltextcolor hottextcolor
    pushedtextcolor disabledtextcolor textpadding gradient_text gradient_outline""".split())
_STATES = ("normal", "hot", "pushed", "disabled")
_CHECK = ({"selected", "selectedtextcolor"} | {f"selected{s}color" for s in _STATES}
          | {f"selected{kind}{s}image" for kind in ("", "fore") for s in _STATES})
_PROGRESS = {"hor", "isstretchfore", "max", "min", "value", "progressimage", "progresscolor"}
# The scrolling box's own attributes, read by the lists below.
_SCROLL = set("""vscrollbar hscrollbar vscrollbarstyle hscrollbarstyle scrollbarpadding vscrollunit
    hscrollunit scrollbarfloat defaultdisplayscrollbar holdend""".split())
ATTRIBUTES = {
    "Window": set("""size edging expand heightpercent sizebox caption textid roundcorner mininfo maxinfo
        shadowattached shadowimage shadowcorner alphafixcorner custom_shadow""".split()),
    "Global": {"defaultfontcolor", "disabledfontcolor", "linkfontcolor", "linkhoverfontcolor", "selectedcolor"},
    "Font": {"id", "name", "size", "bold", "underline", "italic", "default"},
    "TextColor": {"name", "value"},
    "Include": {"source", "count"},
    "Event": {"type", "receiver", "applyattribute"},
    "BubbledEvent": {"type", "receiver", "applyattribute"},
    "Control": _CONTROL, "CefControl": _CONTROL,
    "Box": _CONTROL | _BOX, "HBox": _CONTROL | _BOX, "VBox": _CONTROL | _BOX,
    "TileBox": _CONTROL | _BOX | {"itemsize", "columns"},
    # The tree, the virtual list and the child box.
    "TreeView": _CONTROL | _BOX | _SCROLL | {"indent", "scrollselect"},
    "TreeNode": _CONTROL | _BOX | _LABEL | _CHECK | {"group"},
    "VirtualListBox": _CONTROL | _BOX | _SCROLL | {"scrollselect"},
    "ChildBox": _CONTROL | _BOX | {"xmlfile"},
    "Label": _CONTROL | _LABEL, "Button": _CONTROL | _LABEL,
    "LabelBox": _CONTROL | _BOX | _LABEL, "ButtonBox": _CONTROL | _BOX | _LABEL,
    "CheckBox": _CONTROL | _LABEL | _CHECK, "CheckBoxBox": _CONTROL | _BOX | _LABEL | _CHECK,
    "Option": _CONTROL | _LABEL | _CHECK | {"group"}, "OptionBox": _CONTROL | _BOX | _LABEL | _CHECK | {"group"},
    "Progress": _CONTROL | _LABEL | _PROGRESS,
}
# The combo and the rich edit: their own names, then the box's (a rich edit skips the scrolling
# box's: its text services scroll).
ATTRIBUTES["Combo"] = _CONTROL | _BOX | {"dropbox", "vscrollbar", "dropboxsize", "popuptop"}
ATTRIBUTES["RichEdit"] = _CONTROL | _BOX | set("""vscrollbar hscrollbar autovscroll autohscroll multiline
    readonly password number linespace textpadding align normaltextcolor disabledtextcolor caretcolor
    promptcolor prompttext prompttextid focusedimage font text textid wanttab wantreturnmsg
    returnmsgwantctrl rich""".split())
# The scroll bar: its own names, its parts' state images, then the control's.
ATTRIBUTES["ScrollBar"] = _CONTROL | set("""hor linesize thumbminlength range value showbutton1 showbutton2
    autohidescroll""".split()) | {f"{part}{s}image" for part in ("button1", "button2", "thumb", "rail", "bk")
                                  for s in _STATES}
ATTRIBUTES["Class"] = {"name", "value", "_value"}.union(*(ATTRIBUTES[e] for e in ATTRIBUTES if e not in (
    "Window", "Global", "Font", "TextColor", "Include", "Event", "BubbledEvent")))

# The colours every label falls back to.
DEFAULT_COLOURS = ("textdefaultcolor", "textdefaultdisablecolor")


def elements(document):
    return document.getElementsByTagName("*")


def global_names(files):
    """Fonts, colours and classes of every theme's global.xml, by theme folder."""
    names = {}
    for name, data in files.items():
        if posixpath.basename(name) != "global.xml":
            continue
        document = xml.dom.minidom.parseString(data)
        found = {"font": set(), "colour": set(), "class": set()}
        for element in elements(document):
            if element.tagName == "Font":
                found["font"].add(element.getAttribute("id"))
            elif element.tagName == "TextColor":
                found["colour"].add(element.getAttribute("name"))
            elif element.tagName == "Class":
                found["class"].add(element.getAttribute("name"))
        for colour in DEFAULT_COLOURS:
            if colour not in found["colour"]:
                fail(name, f"defines no colour {colour}, which every label falls back to")
        names[posixpath.dirname(name)] = found
    return names


def theme_of(name):
    parts = name.split("/")
    return "/".join(parts[:3]) if len(parts) > 3 and parts[1] == "themes" else None


def check_vocabulary(name, data, names):
    """Element, class, font and colour names of one markup file against its theme."""
    document = xml.dom.minidom.parseString(data)
    known = names.get(theme_of(name))
    if known is None:
        fail(name, "has no global.xml in its theme")
    classes = known["class"] | {e.getAttribute("name") for e in elements(document) if e.tagName == "Class"}
    for element in elements(document):
        if element.tagName not in ELEMENTS:
            fail(name, f"<{element.tagName}> is no element the markup builder knows")
        allowed = ATTRIBUTES.get(element.tagName)
        unknown = sorted(set(element.attributes.keys()) - allowed) if allowed else []
        if unknown:
            fail(name, f"<{element.tagName}> has the attribute {unknown[0]}, which it does not read "
                       "(a control that does read it belongs in ATTRIBUTES of skin_checks.py)")
        for attribute, value in element.attributes.items():
            if element.tagName in ("Font", "TextColor") or (element.tagName == "Class" and attribute == "name"):
                continue
            if attribute == "class":
                missing = [c for c in value.split() if c not in classes]
            elif attribute == "font":
                missing = [value] if value not in known["font"] else []
            elif attribute.endswith("color") and not attribute.endswith("fontcolor"):
                missing = [value] if value not in known["colour"] else []
            else:
                continue
            if missing:
                fail(name, f"<{element.tagName} {attribute}=\"{value}\"> names {missing[0]}, which the skin does not define")


def check_skin(files):
    """Checks every file on its own, then the names the files give each other."""
    for name, data in files.items():
        check = CHECKS.get(posixpath.splitext(name)[1])
        if check:
            check(name, data)
    names = global_names(files)
    for name, data in files.items():
        if name.endswith(".xml"):
            check_vocabulary(name, data, names)
        for target, image in referenced_images(name, data):
            if target not in files:
                fail(name, f"names the image {image}, which the skin does not have ({target})")
