#!/usr/bin/env python3
"""The by-file tree's verdicts against a small tree of two sources: a source is passed over only while its command
and every file its clean check read are as they were, at whatever path the checkout stands."""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

VERDICTS = os.path.join(os.path.dirname(__file__), "..", "..", "..", "scripts", "syntax-verdicts")


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)


def make_checkout(root, flags="-Wall"):
    """Two sources with a header each, and a tree whose build checks them as the by-file tree does."""
    write(os.path.join(root, "src/a.h"), "int a();\n")
    write(os.path.join(root, "src/b.h"), "int b();\n")
    write(os.path.join(root, "src/a.cpp"), '#include "src/a.h"\nint a() { return 1; }\n')
    write(os.path.join(root, "src/b.cpp"), '#include "src/b.h"\nint b() { return 2; }\n')
    write(os.path.join(root, "scripts/launcher"), "#!/bin/sh\nexec \"$@\"\n")
    tree = os.path.join(root, "build")
    commands = []
    for name in ("a", "b"):
        command = (f"{root}/scripts/launcher /usr/bin/c++ -I{root} {flags} -MD -MT {name}.o -MF {name}.o.d"
                   f" -o {name}.o -c {root}/src/{name}.cpp")
        commands.append({"directory": tree, "command": command, "file": f"{root}/src/{name}.cpp"})
    write(os.path.join(tree, "compile_commands.json"), json.dumps(commands))
    write(os.path.join(tree, "build.ninja"),
          f"rule check\n  command = /usr/bin/c++ -I{root} {flags} -MD -MT $out -MF $out.d -fsyntax-only $in"
          " && : > $out\n  depfile = $out.d\n  deps = gcc\n"
          f"build a.o: check {root}/src/a.cpp\nbuild b.o: check {root}/src/b.cpp\n")
    return tree


class SyntaxVerdictsTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp()
        self.cache = os.path.join(self.work, "cache")

    def tearDown(self):
        shutil.rmtree(self.work)

    def run_verdicts(self, action, root, cache=True, alone_in=()):
        env = dict(os.environ, CCACHE_BASEDIR=root)
        env.pop("QUILLORY_SYNTAX_CACHE", None)
        if cache:
            env["QUILLORY_SYNTAX_CACHE"] = self.cache
        unity = [word for tree in alone_in for word in ("--alone-in", tree)]
        done = subprocess.run([sys.executable, VERDICTS, action, os.path.join(root, "build"), *unity, "a.o", "b.o"],
                              capture_output=True, text=True, env=env, check=True)
        return done.stdout.split()

    def check_clean(self, root):
        subprocess.run(["ninja", "-C", os.path.join(root, "build"), "a.o", "b.o"], capture_output=True, check=True)
        self.run_verdicts("record", root)

    def test_a_source_is_passed_over_only_while_its_files_and_command_stand(self):
        root = os.path.join(self.work, "one")
        make_checkout(root)
        self.assertEqual(self.run_verdicts("pending", root), ["a.o", "b.o"])
        self.check_clean(root)
        self.assertEqual(self.run_verdicts("pending", root), [])

        # A header changed: the source that read it is checked again, the other not; back as it was, neither.
        write(os.path.join(root, "src/a.h"), "int a();\nint a2();\n")
        self.assertEqual(self.run_verdicts("pending", root), ["a.o"])
        write(os.path.join(root, "src/a.h"), "int a();\n")
        self.assertEqual(self.run_verdicts("pending", root), [])

        # A source that now reads another header: its own text changed.
        write(os.path.join(root, "src/b.cpp"), '#include "src/b.h"\n#include "src/a.h"\nint b() { return a(); }\n')
        self.assertEqual(self.run_verdicts("pending", root), ["b.o"])

        # A file it read is gone.
        os.remove(os.path.join(root, "src/a.h"))
        self.assertEqual(self.run_verdicts("pending", root), ["a.o", "b.o"])

    def test_a_fresh_checkout_elsewhere_finds_the_verdicts_but_not_under_other_flags(self):
        first = os.path.join(self.work, "first")
        make_checkout(first)
        self.check_clean(first)
        second = os.path.join(self.work, "second", "deeper")
        make_checkout(second)
        self.assertEqual(self.run_verdicts("pending", second), [])
        third = os.path.join(self.work, "third")
        make_checkout(third, flags="-Wall -DOTHER")
        self.assertEqual(self.run_verdicts("pending", third), ["a.o", "b.o"])

    def test_without_a_cache_every_source_is_checked_and_nothing_kept(self):
        root = os.path.join(self.work, "one")
        make_checkout(root)
        subprocess.run(["ninja", "-C", os.path.join(root, "build")], capture_output=True, check=True)
        self.run_verdicts("record", root, cache=False)
        self.assertEqual(self.run_verdicts("pending", root, cache=False), ["a.o", "b.o"])
        self.assertFalse(os.path.exists(self.cache))

    def test_a_source_a_unity_tree_compiles_with_nothing_before_it_is_not_checked_again(self):
        # the unity trees, each (its own units' texts, sources of its own) -> pending
        cases = [
            ([({"u_0.cpp": '#include "src/a.cpp"\n#include "src/b.cpp"\n'}, [])], ["b.o"]),
            ([({"u_0.cpp": '#include "src/b.cpp"\n#include "src/a.cpp"\n'}, [])], ["a.o"]),
            ([({"u_0.cpp": '#include "src/a.cpp"\n'}, ["src/b.cpp"])], []),
            ([({}, ["src/c.cpp"])], ["a.o", "b.o"]),
            # Trees whose units lead with different sources: each checks one.
            ([({"u_0.cpp": '#include "src/a.cpp"\n#include "src/b.cpp"\n'}, []),
              ({"u_0.cpp": '#include "src/b.cpp"\n#include "src/a.cpp"\n'}, [])], []),
            ([({"u_0.cpp": '#include "src/a.cpp"\n#include "src/b.cpp"\n'}, []),
              ({"u_0.cpp": '#include "src/a.cpp"\n#include "src/b.cpp"\n'}, [])], ["b.o"]),
        ]
        for index, (trees, pending) in enumerate(cases):
            with self.subTest(trees=trees):
                root = os.path.join(self.work, f"case{index}")
                make_checkout(root)
                unity_trees = []
                for number, (units, own) in enumerate(trees):
                    unity = os.path.join(root, f"unity-tree{number}")
                    entries = []
                    for name, text in units.items():
                        write(os.path.join(unity, "unity", name), text)
                        entries.append({"directory": unity, "command": "c++ -c unit",
                                        "file": f"{unity}/unity/{name}"})
                    for source in own:
                        entries.append({"directory": unity, "command": "c++ -c source", "file": f"{root}/{source}"})
                    write(os.path.join(unity, "compile_commands.json"), json.dumps(entries))
                    unity_trees.append(unity)
                self.assertEqual(self.run_verdicts("pending", root, alone_in=unity_trees), pending)
                self.assertEqual(self.run_verdicts("pending", root, cache=False, alone_in=unity_trees), pending)

if __name__ == "__main__":
    unittest.main()
