#!/usr/bin/env python3
"""The command line as a shell meets it: the bytes on its pipes, its exit codes, a batch on
standard input and in a file, and the decimal separator of the user's locale.

Usage: process_test.py PROGRAM VERSION [LAUNCHER...] (a launcher such as tests/win32/wine-run
runs a Windows build)."""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

if len(sys.argv) < 3:
    sys.exit(__doc__)
PROGRAM, VERSION, LAUNCHER = sys.argv[1], sys.argv[2], sys.argv[3:]
GLUCOSE = ["-C", "6", "-H", "12", "-O", "6"]


def run(arguments, stdin=b"", environment=None, program=None):
    env = dict(os.environ)
    # Wine turns the arguments into UTF-16 by the Unix locale's character set.
    env.update({"LC_ALL": "C.UTF-8"}, **(environment or {}))
    env = {key: value for key, value in env.items() if value is not None}
    return subprocess.run(LAUNCHER + (program or [PROGRAM]) + arguments, input=stdin, env=env,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60, check=False)


class Pipes(unittest.TestCase):
    def test_results_are_utf8_bytes_with_line_feeds(self):
        result = run(GLUCOSE + ["--separator", ","])
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout, "Молярная масса соединения: 180 гр/моль\nC: 39,99 %\n"
                         "H: 6,73 %\nO: 53,28 %\n".encode())
        self.assertEqual(result.stderr, b"")

    def test_exit_codes_with_their_messages_on_standard_error(self):
        cases = [
            (["-C", "0"], 1, "Введите значения\n"),
            (["CuSO4·5H2O"], 1, "Элемент Cu в позиции 1 не поддерживается: в формуле могут быть "
             "только C, H, O, N и S.\n"),
            (["--frobnicate"], 2, "Неизвестный параметр «--frobnicate».\n"
             "Справка: elemental-composition-cli --help\n"),
            (GLUCOSE + ["--found", "C=45"], 3, ""),
        ]
        for arguments, code, message in cases:
            with self.subTest(arguments=arguments):
                result = run(arguments)
                self.assertEqual(result.returncode, code)
                self.assertEqual(result.stderr.decode(), message)

    def test_help_and_version(self):
        self.assertTrue(run(["--help"]).stdout.decode().startswith("Использование:\n"))
        self.assertEqual(run(["--version"]).stdout,
                         f"elemental-composition-cli {VERSION}\n".encode())


class Batches(unittest.TestCase):
    # Far more than one output block: every row arrives, in order, none cut.
    def test_standard_input_keeps_every_row_in_order(self):
        rows = 30000
        lines = "".join(f"{n}\tC{n}H{2 * n + 2}\n" for n in range(1, rows + 1)).encode()
        result = run(["--batch", "-", "--format", "tsv", "--separator", "."], stdin=lines)
        self.assertEqual(result.returncode, 0, result.stderr[:200])
        output = result.stdout.decode().split("\n")
        self.assertEqual(output[-1], "")
        self.assertEqual(len(output), rows + 2)
        self.assertEqual([row.split("\t")[1] for row in output[1:-1]],
                         [str(n) for n in range(1, rows + 1)])
        self.assertEqual(output[1].split("\t")[4], "16 гр/моль")

    def test_file_with_a_cyrillic_name_as_json(self):
        folder = tempfile.mkdtemp()
        try:
            path = os.path.join(folder, "соединения.txt")
            with open(path, "wb") as batch:
                batch.write("глюкоза\tC6H12O6·H2O\r\nмедь\tCu\r\n".encode())
            result = run(["--batch", path, "--format", "json", "--separator", ","])
        finally:
            shutil.rmtree(folder)
        self.assertEqual(result.returncode, 1)
        rows = json.loads(result.stdout.decode())
        self.assertEqual([row["line"] for row in rows], [1, 2])
        self.assertEqual(rows[0]["name"], "глюкоза")
        self.assertEqual(rows[0]["molar_mass"], {"text": "198 гр/моль", "value": 198.2})
        self.assertTrue(rows[1]["error"].startswith("Элемент Cu"))


@unittest.skipIf(PROGRAM.endswith(".exe") or not shutil.which("localedef"),
                 "the C library's locales")
class Locale(unittest.TestCase):
    """Locales compiled into a folder of the test's own, as a machine may have none."""

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp()
        for source, name in [("ru_RU", "ru_RU.UTF-8"), ("ps_AF", "ps_AF.UTF-8")]:
            subprocess.run(["localedef", "-i", source, "-f", "UTF-8",
                            os.path.join(cls.folder, name)], check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    def carbon_text(self, **environment):
        environment = {"LC_ALL": None, "LC_NUMERIC": None, "LANG": None,
                       "LOCPATH": self.folder, **environment}
        result = run(["C6H12O6"], environment=environment)
        self.assertEqual(result.returncode, 0, result.stderr)
        return result.stdout.decode().split("\n")[1]

    def test_separator_follows_lc_all_then_lc_numeric_then_lang(self):
        cases = [
            ({"LC_ALL": "ru_RU.UTF-8", "LC_NUMERIC": "C"}, "C: 39,99 %"),
            ({"LC_NUMERIC": "ru_RU.UTF-8", "LANG": "C"}, "C: 39,99 %"),
            ({"LC_NUMERIC": "C", "LANG": "ru_RU.UTF-8"}, "C: 39.99 %"),
            ({"LANG": "ps_AF.UTF-8"}, "C: 39٫99 %"),
            ({"LANG": "xx_XX.UTF-8"}, "C: 39.99 %"),
            ({}, "C: 39.99 %"),
        ]
        for environment, line in cases:
            with self.subTest(environment=environment):
                self.assertEqual(self.carbon_text(**environment), line)

    def test_separator_option_overrides_the_locale(self):
        result = run(["C6H12O6", "--separator", "."],
                     environment={"LC_ALL": "ru_RU.UTF-8", "LOCPATH": self.folder})
        self.assertEqual(result.stdout.decode().split("\n")[1], "C: 39.99 %")


@unittest.skipUnless(PROGRAM.endswith(".exe"), "Windows' regional settings")
class RegionalSettings(unittest.TestCase):
    """The user's decimal separator as the window's tests set it, in the registry of the Wine
    session; the test holds the session's desktop lock, so no window reads it meanwhile."""

    KEY = r"HKCU\Control Panel\International"

    def registry(self, *arguments):
        return run(list(arguments), program=["reg"])

    def setUp(self):
        query = self.registry("query", self.KEY, "/v", "sDecimal").stdout.decode(errors="replace")
        saved = [line.split("REG_SZ", 1)[1].strip() for line in query.splitlines()
                 if "sDecimal" in line and "REG_SZ" in line]
        self.saved = saved[0] if saved else "."

    def tearDown(self):
        self.registry("add", self.KEY, "/v", "sDecimal", "/d", self.saved, "/f")

    def test_separator_is_the_users_with_the_windows_fallback(self):
        for separator, line in [(",", "C: 39,99 %"), ("\u066b", "C: 39\u066b99 %"),
                                (",,", "C: 39.99 %")]:
            with self.subTest(separator=separator):
                self.registry("add", self.KEY, "/v", "sDecimal", "/d", separator, "/f")
                result = run(["C6H12O6"])
                self.assertEqual(result.stdout.decode().split("\n")[1], line)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
