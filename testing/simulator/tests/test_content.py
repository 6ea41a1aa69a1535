"""Routes: defaults, the three kinds of content, byte ranges, HEAD, and a
large generated file streamed without being held in memory."""
import base64
import hashlib
import json
import os
import shutil
import tempfile
import unittest

import support

DEFAULT_PATHS = ("/Orvsafe_ent/setup.cab", "/safe_online/setup.exe", "/safesetup_2000.exe",
                 "/setup.exe", "/setupbeta.exe", "/", "/help/", "/portal/")


class DefaultRoutesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.sim = support.shared()
        cls.sim.reset()

    def test_every_default_route_answers_get_and_head(self):
        for path in DEFAULT_PATHS:
            with self.subTest(path=path):
                status, headers, body = support.request(self.sim.http, path)
                self.assertEqual(status, 200)
                self.assertTrue(body)
                self.assertEqual(int(headers["Content-Length"]), len(body))
                self.assertEqual(headers["Cache-Control"], "no-store")
                head_status, head_headers, head_body = support.request(self.sim.http, path, "HEAD")
                self.assertEqual(head_status, 200)
                self.assertEqual(head_headers["Content-Length"], str(len(body)))
                self.assertEqual(head_body, b"")

    def test_pages_are_html_and_packages_binary(self):
        for path, content_type in (("/help/", "text/html"), ("/portal/", "text/html"),
                                   ("/Orvsafe_ent/setup.cab", "application/vnd.ms-cab-compressed"),
                                   ("/setup.exe", "application/octet-stream")):
            with self.subTest(path=path):
                _, headers, _ = support.request(self.sim.http, path)
                self.assertTrue(headers["Content-Type"].startswith(content_type))

    def test_unknown_path_is_404(self):
        self.assertEqual(support.request(self.sim.http, "/no/such/file.exe")[0], 404)


class FilesFolderTest(unittest.TestCase):
    """--files DIR replaces the placeholders it holds files for."""

    def setUp(self):
        self.files = tempfile.mkdtemp(prefix="orvsim-files-")
        self.write("safe_online/setup.exe", b"MZ real package bytes")
        self.write("help/index.html", b"<html>help from the folder</html>")
        self.sim = support.Instance(files=self.files).start()
        self.addCleanup(self.sim.stop)
        self.addCleanup(shutil.rmtree, self.files, True)

    def write(self, relative, data):
        path = os.path.join(self.files, *relative.split("/"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)

    def test_folder_files_win_and_the_rest_stay_placeholders(self):
        self.assertEqual(support.request(self.sim.http, "/safe_online/setup.exe")[2],
                         b"MZ real package bytes")
        self.assertEqual(support.request(self.sim.http, "/help/")[2],
                         b"<html>help from the folder</html>")
        self.assertIn(b"placeholder", support.request(self.sim.http, "/setup.exe")[2])
        self.write("safe_online/setup.exe", b"changed")
        self.assertEqual(support.request(self.sim.http, "/safe_online/setup.exe")[2], b"changed")


class RangeTest(unittest.TestCase):
    BODY = b"0123456789abcdef"

    @classmethod
    def setUpClass(cls):
        cls.sim = support.shared()

    def setUp(self):
        self.sim.reset()
        self.sim.control("route", path="/r.bin", body=self.BODY.decode())

    def test_ranges(self):
        # Range header, status, body, Content-Range
        cases = (
            ("bytes=0-3", 206, b"0123", "bytes 0-3/16"),
            ("bytes=10-", 206, b"abcdef", "bytes 10-15/16"),
            ("bytes=5-5", 206, b"5", "bytes 5-5/16"),
            ("bytes=12-100", 206, b"cdef", "bytes 12-15/16"),
            ("bytes=-4", 206, b"cdef", "bytes 12-15/16"),
            ("bytes=-100", 206, self.BODY, "bytes 0-15/16"),
            ("bytes=16-", 416, b"", "bytes */16"),
            ("bytes=4-2", 200, self.BODY, None),
            ("bytes=0-1,4-5", 200, self.BODY, None),
            ("items=0-3", 200, self.BODY, None),
        )
        for header, status, body, content_range in cases:
            with self.subTest(range=header):
                got_status, headers, got_body = support.request(
                    self.sim.http, "/r.bin", headers={"Range": header})
                self.assertEqual((got_status, got_body), (status, body))
                self.assertEqual(headers.get("Content-Range"), content_range)
                self.assertEqual(int(headers["Content-Length"]), len(body))

    def test_head_with_range_declares_the_part(self):
        status, headers, body = support.request(self.sim.http, "/r.bin", "HEAD",
                                                {"Range": "bytes=2-5"})
        self.assertEqual((status, body), (206, b""))
        self.assertEqual(headers["Content-Length"], "4")
        self.assertEqual(headers["Content-Range"], "bytes 2-5/16")

    def test_resume_across_generated_blocks(self):
        size = 3 * 65536 + 123
        self.sim.control("route", path="/gen.bin", size=size, seed=99)
        start = 65536 - 10  # the part crosses a block boundary
        status, _, body = support.request(self.sim.http, "/gen.bin",
                                          headers={"Range": "bytes=%d-" % start})
        self.assertEqual(status, 206)
        self.assertEqual(body, support.spec_slice(99, start, size))


class RouteKindsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.sim = support.shared()

    def setUp(self):
        self.sim.reset()

    def test_file_generated_and_literal_routes(self):
        folder = tempfile.mkdtemp(prefix="orvsim-route-")
        self.addCleanup(shutil.rmtree, folder, True)
        path = os.path.join(folder, "payload.cab")
        with open(path, "wb") as f:
            f.write(b"MSCF" + bytes(range(256)) * 10)
        raw = bytes(range(256))
        cases = (
            ({"file": path}, b"MSCF" + bytes(range(256)) * 10, "application/vnd.ms-cab-compressed"),
            ({"size": 70000, "seed": 5}, support.spec_slice(5, 0, 70000), "application/octet-stream"),
            ({"size": 0}, b"", "application/octet-stream"),
            ({"body": "\u4e2d\u6587 text", "content_type": "text/plain; charset=utf-8"},
             "\u4e2d\u6587 text".encode(), "text/plain; charset=utf-8"),
            ({"body_base64": base64.b64encode(raw).decode()}, raw, "application/octet-stream"),
        )
        for number, (params, expected, content_type) in enumerate(cases):
            url = "/kind%d.cab" % number if "file" in params else "/kind%d" % number
            with self.subTest(params=list(params)):
                self.sim.control("route", path=url, **params)
                status, headers, body = support.request(self.sim.http, url)
                self.assertEqual((status, body), (200, expected))
                self.assertEqual(headers["Content-Type"], content_type)

    def test_route_by_json_and_form_posts(self):
        posts = (
            ("application/json", json.dumps({"path": "/j", "body": "json"}).encode(), b"json"),
            ("application/x-www-form-urlencoded", b"path=%2Ff&body=form", b"form"),
        )
        for content_type, body, expected in posts:
            with self.subTest(content_type=content_type):
                status, _, answer = self.sim.control_post("route", body, content_type)
                self.assertEqual(status, 200, answer)
                path = json.loads(answer)["path"]
                self.assertEqual(support.request(self.sim.http, path)[2], expected)

    def test_removed_route_is_404_and_reset_restores_defaults(self):
        self.sim.control("route", path="/setup.exe", remove=1)
        self.assertEqual(support.request(self.sim.http, "/setup.exe")[0], 404)
        self.sim.control("route", path="/setup.exe", body="replaced")
        self.assertEqual(support.request(self.sim.http, "/setup.exe")[2], b"replaced")
        self.sim.reset()
        self.assertIn(b"placeholder", support.request(self.sim.http, "/setup.exe")[2])

    def test_encoded_request_path_finds_the_route(self):
        self.sim.control("route", path="/dir/a b.exe", body="spaced")
        self.assertEqual(support.request(self.sim.http, "/dir/a%20b.exe")[2], b"spaced")


class LargeFileTest(unittest.TestCase):
    SIZE = 256 * 1024 * 1024 + 4321
    SEED = 7

    @classmethod
    def setUpClass(cls):
        cls.sim = support.shared()

    def test_large_generated_file_streams_with_the_right_md5(self):
        self.sim.reset()
        self.sim.control("route", path="/big.bin", size=self.SIZE, seed=self.SEED)
        conn, response = support.open_response(self.sim.http, "/big.bin", timeout=60)
        self.addCleanup(conn.close)
        self.assertEqual(int(response.headers["Content-Length"]), self.SIZE)
        digest = hashlib.md5()
        received = 0
        while True:
            chunk = response.read(1 << 20)
            if not chunk:
                break
            received += len(chunk)
            digest.update(chunk)
        expected = support.spec_md5(self.SIZE, self.SEED)
        self.assertEqual(received, self.SIZE)
        self.assertEqual(digest.hexdigest(), expected)
        self.assertEqual(self.sim.control("digest", path="/big.bin"),
                         {"path": "/big.bin", "size": self.SIZE, "md5": expected})
        # The simulator never held the body: its peak memory stays far below it.
        self.assertLess(support.vm_peak_rss_kib(self.sim.pid), 100 * 1024)


if __name__ == "__main__":
    unittest.main()
