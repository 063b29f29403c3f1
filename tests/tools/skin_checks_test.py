#!/usr/bin/env python3
"""The skin checks refuse each kind of broken skin file, and pass a sound one."""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "scripts"))
from skin_checks import SkinError, check_skin  # noqa: E402

THEME = "resources/themes/default/"
SOUND = {
    THEME + "global.xml": b'<?xml version="1.0"?><Global><Font id="f" name="system"/>'
                          b'<TextColor name="textdefaultcolor" value="#ff000000"/>'
                          b'<TextColor name="textdefaultdisablecolor" value="#ff000000"/>'
                          b'<TextColor name="c" value="#ff000000"/><Class name="k" width="10"/></Global>',
    THEME + "main/skin.xml": b'<?xml version="1.0"?><Window size="10,10"><!-- a - b -->'
                             b'<VBox bkimage="file=\'a.png\' corner=\'1,1,1,1\'">'
                             b'<Label font="f" normaltextcolor="c" class="k"/>'
                             b'<Combo dropboxsize="200,400" popuptop="true"/>'
                             b'<RichEdit number="true" wantreturnmsg="true" promptcolor="c"/></VBox></Window>',
    THEME + "main/a.png": b"png",
    THEME + "common_config.json": b'{"FAQ": {"NormalImage": "a.png", "HotImage": "a.png",},}',
    "resources/lang/en.ini": b"; comment\nSTRING_A = A\n",
    THEME + "main/lists.xml": b'<?xml version="1.0"?><Window><VBox>'
                              b'<TreeView indent="12" scrollselect="true" vscrollbar="true"><TreeNode group="g"/></TreeView>'
                              b'<VirtualListBox scrollselect="true" holdend="true"/>'
                              b'<ChildBox xmlfile="main/skin.xml"/></VBox></Window>',
}

# (file, text replaced, replacement, words of the refusal)
BROKEN = [
    ("main/skin.xml", b"<?xml", b"\xef\xbb\xbf<?xml", "byte-order mark"),
    ("main/skin.xml", b"</Window>", b"</Windows>", "not well-formed"),
    ("main/skin.xml", b'size="10,10"', b"size='10,10'", "single quotes"),
    ("main/skin.xml", b'font="f"', b'fo-nt="f"', "cuts short"),
    ("main/skin.xml", b"a - b", b"a -> b", "comment"),
    ("main/skin.xml", b"<Label ", b"<Lable ", "no element"),
    ("main/skin.xml", b'font="f"', b'fnt="f"', "does not read"),
    ("main/skin.xml", b'font="f"', b'font="g"', "does not define"),
    ("main/skin.xml", b'popuptop="true"', b'popup="true"', "does not read"),
    ("main/skin.xml", b'number="true"', b'vscrollunit="10"', "does not read"),
    ("main/skin.xml", b'promptcolor="c"', b'promptcolor="d"', "does not define"),
    ("main/skin.xml", b'normaltextcolor="c"', b'normaltextcolor="d"', "does not define"),
    ("main/skin.xml", b'class="k"', b'class="k m"', "does not define"),
    ("main/skin.xml", b"file='a.png'", b"file='b.png'", "names the image"),
    ("global.xml", b'<TextColor name="textdefaultcolor" value="#ff000000"/>', b"", "falls back"),
    ("global.xml", b'<Class name="k" width="10"/>', b'<Class name="k" widht="10"/>', "does not read"),
    ("common_config.json", b'"HotImage": "a.png"', b'"HotImage": "h.png"', "names the image"),
    ("common_config.json", b",}", b"", "not valid JSON"),
    ("../../lang/en.ini", b"STRING_A = A", b"STRING_A = A=B", "is not 'STRING_KEY = text'"),
    ("../../lang/en.ini", b"STRING_A = A", b"STRING_A = caf\xe9", "not UTF-8"),
    ("main/lists.xml", b'indent="12"', b'indnt="12"', "does not read"),
    ("main/lists.xml", b'xmlfile=', b'xmlfil=', "does not read"),
    ("main/lists.xml", b'<VirtualListBox scrollselect', b'<VirtualListBox scrollselec', "does not read"),
]


def skin_with(relative, old, new):
    files = dict(SOUND)
    name = os.path.normpath(THEME + relative).replace(os.sep, "/")
    assert old in files[name], (relative, old)
    files[name] = files[name].replace(old, new)
    return files


class SkinChecksTest(unittest.TestCase):
    def test_a_sound_skin_passes(self):
        check_skin(dict(SOUND))

    def test_each_broken_file_is_refused(self):
        for relative, old, new, words in BROKEN:
            with self.subTest(relative=relative, new=new):
                with self.assertRaises(SkinError) as refusal:
                    check_skin(skin_with(relative, old, new))
                self.assertIn(words, str(refusal.exception))


if __name__ == "__main__":
    unittest.main()
