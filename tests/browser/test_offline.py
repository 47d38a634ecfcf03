"""A second visit starts without any network from what the service worker kept, and the game then says
it is offline."""

import unittest

from keepup_page import PageTest


class OfflineStartInTheBrowser(PageTest):
    def test_the_page_starts_offline_from_the_kept_files_and_shows_the_missing_connection(self):
        server, page = self.server, self.page
        customer = server.seed_account(user_name="ada")
        page.store_login(customer, server.login_token("ada"), "ada")
        page.browser.execute_async_script("""
            const done = arguments[arguments.length - 1];
            const controlled = () => navigator.serviceWorker.controller ? done(true) : setTimeout(controlled, 50);
            navigator.serviceWorker.ready.then(controlled);""")

        server.close()
        page.browser.execute_cdp_cmd("Network.enable", {})
        page.browser.execute_cdp_cmd("Network.emulateNetworkConditions", {
            "offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
        page.reload()
        self.assertEqual(page.ok({"cmd": "state"})["scene"], 0)
        self.assertEqual(page.prefs()["login"], "1")
        self.assertTrue(page.until({"visible": "internetCheckPanel"}, 15.0))


if __name__ == "__main__":
    unittest.main()
