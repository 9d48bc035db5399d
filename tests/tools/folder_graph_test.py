"""tools/folder-graph on small trees made for each case: bare names resolved as on a tree of many
include folders (the includer's own folder first), includes from the root into nested rooms,
headers outside the tree left out, and cycles named, failing only among production folders.

Usage: folder_graph_test.py FOLDER_GRAPH"""
import os
import subprocess
import sys
import tempfile
import unittest

FOLDER_GRAPH = None

# Each case: the files of a tree ("name/": a CMakeLists.txt there; else path -> its includes),
# the lines the output must hold, lines it must not, and the status.
CASES = [
    ("bare names to the folder holding the file, its own first",
     {"dirs": ["a", "b"],
      "a/Stop.hpp": [], "a/Use.cpp": ['"Stop.hpp"', '"Net.hpp"', "<vector>"],
      "b/Stop.hpp": [], "b/Net.hpp": ['"Stop.hpp"'], "b/deep/Deep.cpp": ['"Stop.hpp"']},
     ["2 folders; 1 include lines between folders, 3 within one", "a -> b 1", "b -> -",
      "no cycles between folders"], [], 0),
    ("includes from the root between nested rooms",
     {"dirs": ["viewer", "viewer/frame", "viewer/live", "app", "tests"],
      "viewer/frame/Grid.hpp": [], "viewer/live/Live.cpp": ['"viewer/frame/Grid.hpp"'],
      "app/main.cpp": ['"viewer/live/Live.hpp"', '"viewer/frame/Grid.hpp"', "<Tavrel/Port.hpp>"],
      "viewer/live/Live.hpp": [], "include/Tavrel/Port.hpp": [],
      "tests/support/Pty.hpp": [], "tests/LiveTest.cpp": ['"support/Pty.hpp"', '"viewer/live/Live.hpp"']},
     ["app          -> include 1, viewer/frame 1, viewer/live 1", "viewer/live  -> viewer/frame 1",
      "tests        -> viewer/live 1", "no cycles between folders"], [], 0),
    ("a cycle of production folders fails",
     {"dirs": ["a", "b", "c"],
      "a/A.hpp": ['"B.hpp"'], "b/B.hpp": ['"C.hpp"'], "c/C.hpp": ['"A.hpp"', '"B.hpp"']},
     ["2 cycles between folders:", "b -> c -> b  (b->c 1, c->b 1)",
      "a -> b -> c -> a  (a->b 1, b->c 1, c->a 1)", "2 of them among production folders"], [], 1),
    ("a cycle through the tests is named and passes",
     {"dirs": ["lib", "tests"],
      "lib/L.hpp": ['"tests/support/Probe.hpp"'], "tests/support/Probe.hpp": [],
      "tests/LTest.cpp": ['"L.hpp"']},
     ["lib -> tests -> lib  (lib->tests 1, tests->lib 1)"], ["among production"], 0),
    ("build trees are not the tree",
     {"dirs": ["a", "b"], "a/A.hpp": [], "b/B.hpp": [],
      "build/plain/gen.cpp": ['"A.hpp"'], "build-x/gen.cpp": ['"B.hpp"']},
     ["2 folders; 0 include lines between folders, 0 within one"], ["build"], 0),
]


def make_tree(root, layout):
    for folder in layout["dirs"]:
        os.makedirs(os.path.join(root, folder), exist_ok=True)
        open(os.path.join(root, folder, "CMakeLists.txt"), "w").close()
    for path, includes in layout.items():
        if path == "dirs":
            continue
        os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
        with open(os.path.join(root, path), "w") as source:
            source.writelines(f"#include {name}\n" for name in includes)


def run_graph(*arguments):
    return subprocess.run([FOLDER_GRAPH, *arguments], capture_output=True, text=True, timeout=60)


class FolderGraph(unittest.TestCase):
    def test_cases(self):
        for name, layout, wanted, unwanted, status in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                make_tree(root, layout)
                result = run_graph(root)
                self.assertEqual(result.returncode, status, result.stdout + result.stderr)
                for line in wanted:
                    self.assertIn(line, result.stdout)
                for text in unwanted:
                    self.assertNotIn(text, result.stdout)

    def test_why_names_the_include_lines_of_an_edge(self):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, CASES[2][1])
            result = run_graph(root, "--why", "c", "b")
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(result.stdout, "c -> b: 1 include lines\n  c/C.hpp:2: b/B.hpp\n")

    def test_a_missing_root_is_an_error(self):
        result = run_graph("/nonexistent/tree")
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("folder-graph: /nonexistent/tree is not a folder", result.stderr)


if __name__ == "__main__":
    FOLDER_GRAPH = sys.argv.pop(1)
    unittest.main()
