#!/usr/bin/env python3
"""The demo's eyes and hands: controls are found where the framework lays them out, and the
screen's xwd dumps are read into the right colours.

    demo_tools_test.py [IMAGES_FOLDER]   (the build's rendered skin images, for "auto" sizes)
"""
import os
import struct
import sys
import tempfile
import unittest
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True
import demo_screen  # noqa: E402
import skin_places  # noqa: E402

THEME = os.path.join(HERE, "..", "..", "resources", "themes", "default")
IMAGES = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "build", "skin", "images")


def xwd(width, height, bits_per_pixel, byte_order, pixels):
    """An xwd dump of a TrueColor picture; pixels are (r, g, b) row by row."""
    step = bits_per_pixel // 8
    line = width * step
    fields = [100, 7, 2, 24, width, height, 0, byte_order, 32, byte_order, 32, bits_per_pixel, line, 4,
              0xFF0000, 0xFF00, 0xFF, 8, 256, 0, width, height, 0, 0, 0]
    data = bytearray(struct.pack(">25I", *fields))
    for r, g, b in pixels:
        value = (r << 16) | (g << 8) | b
        data += value.to_bytes(step, "little" if byte_order == 0 else "big")
    return bytes(data)


class XwdPictures(unittest.TestCase):
    PIXELS = [(255, 0, 0), (0, 128, 0), (0, 0, 255), (1, 2, 3)]

    def test_each_pixel_layout_keeps_its_colours(self):
        for bits, order in [(32, 0), (32, 1), (24, 0), (24, 1)]:
            with self.subTest(bits=bits, byte_order=order):
                image = demo_screen.image_from_xwd(xwd(2, 2, bits, order, self.PIXELS))
                self.assertEqual((image.width, image.height), (2, 2))
                self.assertEqual(image.rows, [bytes([255, 0, 0, 0, 128, 0]), bytes([0, 0, 255, 1, 2, 3])])

    def test_other_pixel_sizes_are_refused(self):
        with self.assertRaises(ValueError):
            demo_screen.image_from_xwd(xwd(1, 1, 16, 0, [(0, 0, 0)]))

    def test_png_holds_the_cropped_rows(self):
        image = demo_screen.image_from_xwd(xwd(2, 2, 32, 0, self.PIXELS)).crop(1, 1, 5, 5)
        png = image.png()
        self.assertTrue(png.startswith(b"\x89PNG\r\n\x1a\n"))
        self.assertEqual(struct.unpack(">II", png[16:24]), (1, 1))
        idat = png.index(b"IDAT")
        length = struct.unpack(">I", png[idat - 4:idat])[0]
        self.assertEqual(zlib.decompress(png[idat + 4:idat + 4 + length]), b"\x00" + bytes([1, 2, 3]))

    def test_halving_averages_two_by_two(self):
        image = demo_screen.image_from_xwd(xwd(2, 2, 32, 0, self.PIXELS)).halved()
        self.assertEqual(image.rows, [bytes([64, 33, 65])])


class SkinPlaces(unittest.TestCase):
    def skin(self, files):
        folder = tempfile.mkdtemp(prefix="skin-places.")
        self.addCleanup(lambda: __import__("shutil").rmtree(folder))
        for name, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(folder, name)), exist_ok=True)
            with open(os.path.join(folder, name), "w") as f:
                f.write(text)
        return skin_places.Skin(folder, os.path.join(folder, "images"))

    def test_rows_stack_and_stretching_children_share_the_rest(self):
        skin = self.skin({
            "global.xml": '<Global><Class name="big" width="60" height="20"/></Global>',
            "w/skin.xml": '<Window size="200,100"><VBox padding="10,5,10,5" childmargin="4">'
                          '<Control height="20"/>'
                          '<HBox name="row" margin="0,6,0,0" padding="0,0,5,0">'
                          '<Control name="a" width="30"/><Control/>'
                          '<Button name="b" class="big" valign="center"/></HBox>'
                          '<Control name="c" height="10"/></VBox></Window>',
        })
        # Rows: 20 high at 5, the stretching row from 5+20+4+6 to 100-5-10-4, the last 10 high.
        self.assertEqual(skin_places.place_of(skin, "w/skin.xml", "row"), (10, 35, 190, 81))
        self.assertEqual(skin_places.place_of(skin, "w/skin.xml", "c"), (10, 85, 190, 95))
        self.assertEqual(skin_places.place_of(skin, "w/skin.xml", "a"), (10, 35, 40, 81))
        self.assertEqual(skin_places.place_of(skin, "w/skin.xml", "b"), (125, 48, 185, 68))
        self.assertIsNone(skin_places.place_of(skin, "w/skin.xml", "nothing"))

    def test_the_game_button_stands_at_the_right_of_the_game_row(self):
        skin = skin_places.Skin(THEME, IMAGES)
        self.assertEqual(skin_places.window_size(skin, "main/skin.xml"), (1340, 750))
        self.assertEqual(skin_places.place_of(skin, "main/skin.xml", "btn_game"), (1038, 579, 1300, 673))

    def test_a_page_control_lies_inside_its_panel(self):
        skin = skin_places.Skin(THEME, IMAGES)
        for panel, page, name in [("tab_assets", "main/tab_asset_setup.xml", "btn_set_path"),
                                  ("tab_predlc", "main/tab_predlc_before.xml", "btn_download_ctrl")]:
            with self.subTest(page=page):
                outer = skin_places.place_of(skin, "main/skin.xml", panel)
                inner = skin_places.place_of(skin, "main/skin.xml", name, {panel: page})
                self.assertIsNotNone(inner)
                self.assertLess(inner[0], inner[2])
                self.assertTrue(outer[0] <= inner[0] and inner[2] <= outer[2] and
                                outer[1] <= inner[1] and inner[3] <= outer[3], (outer, inner))

    def test_the_link_buttons_stand_side_by_side_in_the_link_bar(self):
        skin = skin_places.Skin(THEME, IMAGES)
        bar = skin_places.place_of(skin, "main/skin.xml", "jump_links")
        places = [skin_places.jump_link_place(skin, key) for key in ("Forum_website", "Forum_community", "FAQ")]
        # 44 x 44 images in the bar's padding of 6, overlapping by its child margin of -4.
        self.assertEqual(places[0], (bar[0] + 6, bar[1] + 6, bar[0] + 50, bar[1] + 50))
        self.assertEqual([p[0] - places[0][0] for p in places], [0, 40, 80])
        self.assertIsNone(skin_places.jump_link_place(skin, "Forum_none"))


if __name__ == "__main__":
    unittest.main()
