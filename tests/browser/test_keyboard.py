"""The phone's keyboard: a field of the game tapped brings it up, set for what the field takes, and what
it types, composes, deletes and enters reaches the field as on a phone; the phone's Back leaves the form."""

import unittest

from keepup_page import PageTest


class PhoneKeyboardInTheBrowser(PageTest):
    def keyboard(self):
        """The page's input for the phone keyboard, when it has the focus."""
        return self.page.browser.execute_script("""
            const input = document.activeElement;
            if (input.id !== "keyboard") return null;
            return {type: input.type, mode: input.inputMode, capitals: input.getAttribute("autocapitalize"),
                    value: input.value};""")

    def tap_field(self, name):
        self.page.touch_tap(name)
        self.page.ok({"cmd": "step", "frames": 1})

    def soft_key(self, text):
        """A key of an on-screen keyboard: its press tells no key (229), its text comes as input."""
        cdp = self.page.browser.execute_cdp_cmd
        cdp("Input.dispatchKeyEvent", {"type": "rawKeyDown", "windowsVirtualKeyCode": 229, "key": "Unidentified"})
        cdp("Input.insertText", {"text": text})
        cdp("Input.dispatchKeyEvent", {"type": "keyUp", "windowsVirtualKeyCode": 229, "key": "Unidentified"})

    def key(self, name, key_code, text="", code=None):
        """A key of its own: a physical keyboard's, or one the phone keyboard sends as a key (Enter, and
        Backspace in an empty input)."""
        for kind in ("keyDown", "keyUp"):
            self.page.browser.execute_cdp_cmd("Input.dispatchKeyEvent", {
                "type": kind, "windowsVirtualKeyCode": key_code, "key": name, "code": code or name, "text": text})
        self.page.ok({"cmd": "step", "frames": 1})

    def field_text(self, name):
        self.page.ok({"cmd": "step", "frames": 1})
        return self.page.get(name)["text"]

    def compose(self, *steps):
        """A word the keyboard composes letter by letter, shown in the field but not typed yet."""
        for text in steps:
            self.page.browser.execute_cdp_cmd("Input.imeSetComposition", {
                "text": text, "selectionStart": len(text), "selectionEnd": len(text)})

    def open_login(self):
        self.page.tap("loginMenu")
        self.page.ok({"cmd": "step", "frames": 30})  # the panel comes in

    def test_the_phone_keyboard_fills_in_the_login_and_the_phones_back_leaves_it(self):
        server, page = self.server, self.page
        server.seed_account(user_name="adam", password="password123")
        page.ok({"cmd": "prefs", "set": {"tnc": "1"}})
        page.ok({"cmd": "load", "scene": 0})
        page.ok({"cmd": "step", "frames": 2})
        self.open_login()
        self.assertIsNone(self.keyboard(), "no keyboard before a field is tapped")
        # The phone's Back while typing (once its keyboard is down) closes the panel, as the game's Back.
        self.tap_field("EmailField")
        self.assertIsNotNone(self.keyboard())
        page.browser.execute_script("history.back();")
        self.assertTrue(page.until({"hidden": "loginPanel"}, 2.0))
        self.assertIsNone(self.keyboard())

        self.open_login()
        self.tap_field("EmailField")
        self.assertEqual(self.keyboard(), {"type": "text", "mode": "text", "capitals": "off", "value": ""})
        # A composed word committed, then one the keyboard suggested, which comes with no key press at all.
        cdp = page.browser.execute_cdp_cmd
        self.compose("a", "ad")
        cdp("Input.insertText", {"text": "ad"})
        cdp("Input.insertText", {"text": "ax"})
        self.assertEqual(self.field_text("EmailField"), "adax")
        self.key("Backspace", 8)
        self.assertEqual(self.field_text("EmailField"), "ada")
        # Tapping the next field ends the word still being composed in the one it was composed for.
        self.compose("m")
        self.tap_field("PassField")
        self.assertEqual(self.field_text("EmailField"), "adam")
        self.assertEqual(self.keyboard(), {"type": "password", "mode": "text", "capitals": "off", "value": ""},
                         "a password gets a keyboard that learns nothing")

        self.soft_key("password12")
        self.key("3", 51, "3", "Digit3")  # a physical key reaches the game once, though the input has the focus
        self.assertEqual(self.field_text("PassField"), "•" * 11)
        self.key("Enter", 13, "\r")
        self.assertTrue(page.until_answered({"text": "infoText", "equals": "Login Successful"}),
                        page.get("infoText").get("text"))
        self.assertIsNone(self.keyboard(), "the keyboard goes with the end of the edit")
        sent = server.admin("GET", "/admin/requests?path=/game/api/login")
        self.assertEqual(len(sent), 1)
        self.assertEqual(sent[0]["fields"][0], ["email", "adam"])


if __name__ == "__main__":
    unittest.main()
