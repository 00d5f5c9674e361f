#!/usr/bin/env python3
"""scripts/detached-tasks on small trees: the dropped tasks it refuses, and what it lets through."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "detached-tasks")

# Declarations every case's source sees.
HEADER = """\
#pragma once
#include <QCoroTask>
QCoro::Task<void> saveRules(int id);
QCoro::Task<bool> Page::exportRows(QPointer<Page> page);
bool flush();
struct Notifier { QCoro::Task<void> set(int v); QCoro::Task<void> remember(int v); };
struct Options { void set(int v); };
"""

# A `flush` that is a task only where its own header says so.
SESSION = """\
#pragma once
struct Session { [[nodiscard]] QCoro::Task<bool> flush(); };
"""

# A free task of another source file alone.
OTHER = """\
namespace {
QCoro::Task<> otherLocal() { co_await g(); }
}
void h() { platform::runDetached(otherLocal(), "other"); }
"""

class DetachedTasks(unittest.TestCase):
    def faults(self, body, name="app/area/page.cpp"):
        with tempfile.TemporaryDirectory() as root:
            files = {"app/area/decls.h": HEADER, "app/area/session.h": SESSION,
                     "app/other/other.cpp": OTHER, name: body}
            for path, text in files.items():
                full = os.path.join(root, path)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, "w", encoding="utf-8") as handle:
                    handle.write(text)
            result = subprocess.run([sys.executable, SCRIPT, "--root", root, "app"],
                                    capture_output=True, text=True)
        lines = [line for line in result.stderr.splitlines() if line]
        self.assertEqual(result.returncode, 1 if lines else 0, result.stderr)
        return lines

    def test_refused(self):
        rows = [
            ("a free function", "void f() { (void)saveRules(1); }", "saveRules"),
            ("a qualified one", "void f() { (void)area::Page::exportRows(p); }", "exportRows"),
            ("spaces in the cast", "void f() { ( void ) saveRules(1); }", "saveRules"),
            # The callee is the last call of the chain, not the first; `set` is also a plain
            # function, but a notifier's is a task.
            ("an async notifier's method",
             "void f() { (void)c.notifier(themeProvider).set(2); }", "set"),
            ("a call over lines", "void f()\n{\n    (void)saveRules(\n        1);\n}\n",
             "saveRules"),
            ("a lambda's task",
             "void f() { (void)[](int x) -> QCoro::Task<> { co_await g(x); }(1); }",
             "a lambda's task"),
            ("QCoro::connect", "void f() { QCoro::connect(saveRules(1), this, [] {}); }",
             "QCoro::connect"),
        ]
        for name, body, named in rows:
            with self.subTest(name):
                faults = self.faults(body)
                self.assertEqual(len(faults), 1, faults)
                self.assertIn(named, faults[0])
                self.assertTrue(faults[0].startswith("app/area/page.cpp:"), faults[0])

    def test_line_is_the_cast(self):
        faults = self.faults("// one\n// two\nvoid f()\n{\n    (void)saveRules(1);\n}\n")
        self.assertEqual(faults[0].split(":")[1], "5")

    def test_let_through(self):
        rows = [
            ("the one form", 'void f() { platform::runDetached(saveRules(1), "save"); }'),
            ("a result of an awaited task", "QCoro::Task<> f() { (void)co_await saveRules(1); }"),
            ("a value that is no task", "void f() { (void)watch(p); (void)x.size(); }"),
            # `flush` is a task in session.h and a bool in decls.h: the file decides.
            ("a name that is a task elsewhere only", "void f() { (void)flush(); }"),
            ("a comment", "// (void)saveRules(1); QCoro::connect(\nvoid f() {}"),
            ("a string", 'const char *t = "(void)saveRules(1)";'),
            ("a raw string", 'const char *t = R"x((void)saveRules(1))x";'),
            ("an unused parameter", "void f(int id) { (void)id; }"),
        ]
        for name, body in rows:
            with self.subTest(name):
                self.assertEqual(self.faults(body), [])

    def test_statement_refused(self):
        rows = [
            ("a free function", "void f() { saveRules(1); }", "saveRules"),
            ("a qualified one", "void f() { area::saveRules(1); }", "saveRules"),
            ("after a control header", "void f(bool b) { if (b) saveRules(1); }", "saveRules"),
            ("after else", "void f(bool b) { if (b) g(); else saveRules(2); }", "saveRules"),
            ("under a case label", "void f(int k) { switch (k) { case 1: saveRules(1); } }",
             "saveRules"),
            ("in a lambda's body", "void f() { g([] { saveRules(1); }); }", "saveRules"),
            ("an async notifier's method", "void f() { c.notifier(p).remember(2); }", "remember"),
            ("a template's arguments", "void f() { saveRules<int>(1); }", "saveRules"),
            # The file's own task, called on an object: its header or itself says so.
            ("a member of the file's own",
             "QCoro::Task<> Page::save();\nvoid f() { m_page->save(); }", "save"),
            # A try with statements after it can still throw past its handler.
            ("a task catching only part of its body",
             "QCoro::Task<> local() { try { co_await g(); } catch (...) {} co_await h(); }\n"
             "void f() { local(); }", "local"),
        ]
        for name, body, named in rows:
            with self.subTest(name):
                faults = self.faults(body)
                self.assertEqual(len(faults), 1, faults)
                self.assertIn("statement", faults[0])
                self.assertIn(named, faults[0])

    def test_statement_line_is_the_call(self):
        faults = self.faults("void f()\n{\n    int x = 1;\n    saveRules(\n        x);\n}\n")
        self.assertEqual(faults[0].split(":")[1], "4")

    def test_statement_let_through(self):
        rows = [
            ("stored", "void f() { auto task = saveRules(1); }"),
            ("stored in a typed name", "void f() { QCoro::Task<> task = saveRules(1); }"),
            ("assigned", "void f() { m_task = saveRules(1); }"),
            ("awaited", "QCoro::Task<> f() { co_await saveRules(1); }"),
            ("returned", "QCoro::Task<> f() { return saveRules(1); }"),
            ("its declaration", "QCoro::Task<void> saveRules(int id);"),
            ("a plain function", "void f() { watch(p); flush(); }"),
            ("a ternary's branch", "void f(bool b) { int x = b ? 1 : 2; g(x); }"),
            # A member named like another class's task is no task by its name alone.
            ("another class's member", "void f(Options o) { o.remember(1); }"),
            ("a plain notifier's method", "void f() { c.notifier(p).toggle(); }"),
            # A task defined in another source file only is that file's own.
            ("another file's free task", "void f() { otherLocal(); }"),
            # The way runDetached starts its logger: the whole body is one try ending in (...).
            ("a task that catches every failure",
             "QCoro::Task<> logged(QCoro::Task<> t) { try { co_await t; }"
             " catch (const std::exception &) { warn(); } catch (...) { warn(); } }\n"
             "void f(QCoro::Task<> t) { logged(std::move(t)); }"),
            ("inside the one form", 'void f() { platform::runDetached(saveRules(1), "save"); }'),
        ]
        for name, body in rows:
            with self.subTest(name):
                self.assertEqual(self.faults(body), [])

    def test_own_header_makes_an_ambiguous_name_a_task(self):
        faults = self.faults("void Session::later() { (void)m_session->flush(); }",
                             name="app/area/session.cpp")
        self.assertEqual(len(faults), 1, faults)
        self.assertIn("flush", faults[0])


if __name__ == "__main__":
    unittest.main()
