#!/usr/bin/env python3
"""scripts/source-sizes on small trees: what it refuses, what it lets through, and that braces in
strings, comments and directives do not move a function's end."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "source-sizes")


def body(lines):
    """Statements filling `lines` lines."""
    return "".join(f"    ++n; // {i}\n" for i in range(lines))


def function(name, total, inside=""):
    """A function `total` lines long from its declaration to its closing brace."""
    head = f"int {name}()\n{{\n    int n = 0;\n" + inside
    used = head.count("\n") + 2
    return head + body(total - used) + "    return n;\n}\n"


# Text that holds braces the scan must not count: strings, characters, raw strings, comments,
# directives and digit separators.
TRICKY = (
    '    const char *a = "{ \\" {";\n'
    "    char b = '{';\n"
    "    char c = '\\'';\n"
    '    const char *d = R"x( } )" { )x";\n'
    '    const char *e = R"(\n}\n)";\n'
    "    // }\n"
    "    /* { */\n"
    "#define OPEN {\n"
    "    long f = 1'000'000;\n"
    "    auto g = [] { return '}'; };\n"
)


class SourceSizes(unittest.TestCase):
    def run_on(self, files, known="", exempt=""):
        with tempfile.TemporaryDirectory() as root:
            for path, text in files.items():
                full = os.path.join(root, path)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, "w", encoding="utf-8") as handle:
                    handle.write(text)
            lists = []
            for name, text in (("known", known), ("exempt", exempt)):
                path = os.path.join(root, name + ".txt")
                with open(path, "w", encoding="utf-8") as handle:
                    handle.write(text)
                lists += [f"--{name}", path]
            result = subprocess.run([sys.executable, SCRIPT, "--root", root, *lists, "app"],
                                    capture_output=True, text=True)
        return result.returncode, result.stderr

    def test_limits(self):
        # (what, files, the fault expected or None)
        cases = [
            ("an 800-line file", {"app/a.cpp": "//\n" * 800}, None),
            ("an 801-line file", {"app/a.cpp": "//\n" * 801}, "app/a.cpp: 801 lines, over 800"),
            ("801 lines without a last newline", {"app/a.h": "//\n" * 800 + "//"},
             "app/a.h: 801 lines"),
            ("a 150-line function", {"app/a.cpp": function("f", 150)}, None),
            ("a 151-line function", {"app/a.cpp": function("f", 151)},
             "app/a.cpp:1: f is 151 lines, over 150"),
            ("a 151-line function with braces in its strings and comments",
             {"app/a.cpp": function("f", 151, TRICKY) + function("g", 10)},
             "app/a.cpp:1: f is 151 lines"),
            ("a 150-line function with braces in its strings and comments",
             {"app/a.cpp": function("f", 150, TRICKY) + function("g", 150)}, None),
            ("a 151-line constructor after its members' braced initialisers",
             {"app/a.cpp": "Widget::Widget(int x)\n    : m_a{x}, m_b(x), m_c{}\n{\n"
                           + body(147) + "}\n"}, "Widget::Widget is 151 lines"),
            ("a 151-line member function inside its class",
             {"app/a.h": "namespace n {\nclass C : public B {\npublic:\n    "
                         + function("C::run", 151).replace("\n", "\n    ") + "};\n}\n"},
             "C::run is 151 lines"),
            ("a 151-line template function in an unnamed namespace",
             {"app/a.cpp": "namespace {\ntemplate <class T, int N = 2>\n"
                           + function("f", 150) + "}\n"}, "app/a.cpp:2: f is 151 lines"),
            ("a long table at namespace scope is no function",
             {"app/a.cpp": "const Row kRows[] = {\n" + "    {1, \"a\", {2}},\n" * 300 + "};\n"},
             None),
            ("a record's field macro before a function is not part of it",
             {"app/a.cpp": "FIELDS(Row, field(\"a\"))\n" * 20 + function("f", 140)}, None),
            ("a 900-line test is no product code", {"app/x/tests/a_test.cpp": "//\n" * 900},
             None),
        ]
        for what, files, fault in cases:
            with self.subTest(what):
                status, errors = self.run_on(files)
                if fault is None:
                    self.assertEqual(status, 0, errors)
                    self.assertEqual(errors, "")
                else:
                    self.assertEqual(status, 1, errors)
                    self.assertIn(fault, errors)

    def test_braces_that_close_nothing_are_a_fault(self):
        status, errors = self.run_on({"app/a.cpp": "void f() {}\n}\n"})
        self.assertEqual(status, 1)
        self.assertIn("app/a.cpp: cannot measure its functions", errors)

    def test_lists(self):
        big = {"app/big.cpp": "//\n" * 900, "app/long.cpp": function("Long::run", 200)}
        # (what, known list, exempt list, the fault expected or None)
        cases = [
            ("both known for now", "app/big.cpp\napp/long.cpp Long::run\n", "", None),
            ("both exempt", "", "app/big.cpp  # generated\napp/long.cpp Long::run\n", None),
            ("an exempt function leaves its file held", "", "app/long.cpp Long::run\n",
             "app/big.cpp: 900 lines"),
            ("a known entry that is no longer over its limit",
             "app/big.cpp\napp/long.cpp Long::run\napp/small.cpp\n", "",
             "size list: app/small.cpp is no longer over 800 lines: remove its line"),
            ("a known function that is no longer over its limit",
             "app/big.cpp\napp/long.cpp Long::run\napp/long.cpp Long::other\n", "",
             "size list: app/long.cpp Long::other is no longer over 150 lines"),
            ("a known function does not cover its file", "app/big.cpp Long::run\n", "",
             "app/big.cpp: 900 lines"),
        ]
        for what, known, exempt, fault in cases:
            with self.subTest(what):
                status, errors = self.run_on(big, known, exempt)
                if fault is None:
                    self.assertEqual(status, 0, errors)
                else:
                    self.assertEqual(status, 1, errors)
                    self.assertIn(fault, errors)


if __name__ == "__main__":
    unittest.main()
