#!/usr/bin/env python3
"""scripts/code-order on a small program: the audit module records the functions in the order they
first run (initialisers, other threads and aliases included, each once, none that never ran), and
the layout check tells a program linked in that order from one linked as the compiler left it."""

import importlib.machinery
import os
import re
import shutil
import subprocess
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "code-order")
code_order = importlib.machinery.SourceFileLoader("code_order", SCRIPT).load_module()

# Defined in an order unlike the one they run in, so that a layout as compiled fails the check.
PROGRAM = r"""
#include <thread>
static int counter;
__attribute__((noinline)) int never() { return counter * 3; }
__attribute__((noinline)) int second(int x) { return x + ++counter; }
__attribute__((noinline)) int first(int x) { return x * 2 + ++counter; }
namespace {
__attribute__((noinline)) int hidden(int x) { return x - ++counter; }
}
__attribute__((noinline)) int fromThread(int x) { return x ^ ++counter; }
struct Made { Made(); int value; };
// Its complete and base constructors are one function under two names.
Made::Made() : value(++counter) {}
__attribute__((noinline)) int atStart() { Made made; return made.value; }
static int started = atStart();
int main(int argc, char **)
{
    int total = first(argc) + started;
    total += hidden(total);
    std::thread worker([&total] { total += fromThread(total); });
    worker.join();
    total += second(total);
    total += first(total);
    return total == -1 ? never() : 0;
}
"""

RUN_ORDER = ["_Z7atStartv", "_Z5firsti", "_ZN12_GLOBAL__N_16hiddenEi", "_Z10fromThreadi",
             "_Z6secondi"]


def find_lld():
    for name in ["ld.lld-19", "ld.lld-18", "ld.lld-17", "ld.lld-16", "ld.lld-15", "ld.lld"]:
        path = shutil.which(name)
        if path:
            version = subprocess.run([path, "--version"], capture_output=True, text=True).stdout
            match = re.search(r"LLD (\d+)", version)
            if match and int(match.group(1)) >= 15:
                return path
    return None


class CodeOrderTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="velto-code-order-test-")
        cls.source = os.path.join(cls.folder, "program.cpp")
        with open(cls.source, "w") as source:
            source.write(PROGRAM)
        cls.objectFile = os.path.join(cls.folder, "program.o")
        subprocess.run(["c++", "-O1", "-fPIE", "-ffunction-sections", "-c", cls.source, "-o",
                        cls.objectFile], check=True)
        cls.program = cls.link("as-compiled", [])
        cls.functions = code_order.function_symbols(cls.program)
        tracer = code_order.compile_tracer(cls.folder)
        spec = os.path.join(cls.folder, "spec")
        hits = os.path.join(cls.folder, "hits")
        code_order.write_spec(spec, [(cls.program, cls.functions)])
        environment = dict(os.environ, LD_AUDIT=tracer, VELTO_CODE_ORDER_SPEC=spec,
                           VELTO_CODE_ORDER_OUT=hits)
        cls.exit = subprocess.run([cls.program], env=environment, timeout=60).returncode
        cls.recorded = code_order.order_names(code_order.read_hits(hits, 1)[0], cls.functions)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    @classmethod
    def link(cls, name, options):
        program = os.path.join(cls.folder, name)
        subprocess.run(["c++", "-pie", cls.objectFile, "-o", program, "-pthread"] + options,
                       check=True)
        return program

    def test_records_what_ran_in_the_order_it_first_ran(self):
        # A breakpoint left in or put back wrong would have crashed the traced run.
        self.assertEqual(self.exit, 0)
        ran = [name for name in self.recorded if name in RUN_ORDER]
        self.assertEqual(ran, RUN_ORDER)
        self.assertNotIn("_Z5neverv", self.recorded)
        self.assertEqual(len(self.recorded), len(set(self.recorded)))
        # The constructor's two names are one function: it is recorded once.
        constructors = [name for name in self.recorded if name in ("_ZN4MadeC1Ev", "_ZN4MadeC2Ev")]
        self.assertEqual(len(constructors), 1)
        self.assertIn("main", self.recorded)

    def test_layout_check_tells_an_ordered_link_from_one_as_compiled(self):
        faults, missing = code_order.layout_faults(self.recorded, self.functions)
        self.assertTrue(faults)
        self.assertEqual(missing, 0)

        lld = find_lld()
        if not lld:
            self.skipTest("no lld 15 or later")
        linker = os.path.join(self.folder, "linker")
        os.makedirs(linker, exist_ok=True)
        if not os.path.exists(os.path.join(linker, "ld.lld")):
            os.symlink(lld, os.path.join(linker, "ld.lld"))
        order = os.path.join(self.folder, "order.txt")
        with open(order, "w") as written:
            written.write(code_order.HEADER.format(name="program"))
            # A stale file names a function the program no longer has.
            written.writelines(name + "\n" for name in self.recorded + ["_Z8vanishedv"])
        names = code_order.read_order(order)
        self.assertEqual(names, self.recorded + ["_Z8vanishedv"])
        ordered = self.link("ordered", [f"-B{linker}/", "-fuse-ld=lld",
                                        f"-Wl,--symbol-ordering-file={order}",
                                        "-Wl,--no-warn-symbol-ordering",
                                        "-Wl,-z,pack-relative-relocs"])
        self.assertEqual(subprocess.run([ordered]).returncode, 0)
        faults, missing = code_order.layout_faults(names, code_order.function_symbols(ordered))
        self.assertEqual(faults, [])
        self.assertEqual(missing, 1)


if __name__ == "__main__":
    unittest.main()
