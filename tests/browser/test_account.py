"""The page starts on the terms, then the home menu; registration and login reach the development server."""

import unittest

from keepup_page import PageTest

PASSWORD = "kick-ups-2024"


class AccountInTheBrowser(PageTest):
    def test_a_first_visit_shows_the_terms_and_a_registered_account_logs_in_to_the_main_menu(self):
        page = self.page
        page.ok({"cmd": "step", "frames": 2})
        self.assertTrue(page.get("tncPanel")["visible"])
        self.assertFalse(page.get("MainMenuUI")["visible"])
        page.ok({"cmd": "prefs", "set": {"tnc": "1"}})
        page.ok({"cmd": "load", "scene": 0})
        page.ok({"cmd": "step", "frames": 2})

        page.tap("registrationMenu")
        for field, text in (("fnameField", "Chiamaka"), ("lnameField", "Okafor"),
                            ("usernameField", "chiamaka_o"), ("remailField", "chiamaka@example.com"),
                            ("phoneField", "08031234567"), ("addressField", "4 Allen Avenue, Ikeja"),
                            ("rpassField", PASSWORD), ("rcpassField", PASSWORD)):
            page.type(field, text)
        page.ok({"cmd": "select", "name": "stateField", "index": 24})
        years = page.get("YearDD")["options"]
        page.ok({"cmd": "select", "name": "YearDD", "index": years.index("2000")})
        page.ok({"cmd": "select", "name": "MonthDD", "index": 1})
        page.ok({"cmd": "select", "name": "DayDD", "index": 28})
        page.ok({"cmd": "step", "frames": 30, "wall_ms": 5})
        page.tap("userRegiSubmitBtn")
        self.assertTrue(
            page.until_answered({"text": "infoText", "equals": "Registered successfully"}),
            page.get("infoText").get("text"))
        page.tap("closeMenu(msgBoxPanel)")
        accounts = self.server.admin("GET", "/admin/accounts")
        self.assertEqual([a["user_name"] for a in accounts], ["chiamaka_o"])
        self.assertEqual(accounts[0]["dob"], "2000-2-29")

        page.type("EmailField", "chiamaka@example.com")
        page.type("PassField", PASSWORD)
        page.tap("userLoginSubmitBtn")
        self.assertTrue(page.until_answered({"text": "infoText", "equals": "Login Successful"}))
        page.tap("closeMenu(msgBoxPanel)")
        self.assertTrue(page.until({"visible": "MainMenuUI"}, 2.0))
        self.assertEqual(page.prefs()["login"], "1")
        sent = self.server.admin("GET", "/admin/requests?path=/game/api/login")
        self.assertEqual(len(sent), 1, "one login request, sent once")
        self.assertEqual(sent[0]["fields"][1], ["password", "<redacted>"])


if __name__ == "__main__":
    unittest.main()
