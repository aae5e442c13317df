#!/usr/bin/env python3
"""The layering check on small trees: it passes a clean one and names each kind of fault."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = sys.argv.pop(1)
ROOT = sys.argv.pop(1)


def run(tree):
    with tempfile.TemporaryDirectory() as root:
        for path, text in tree.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)
        done = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
        return done.returncode, done.stdout


CLEAN = {
    "platform/vcl/Controls.h": '#include "platform/win/Backend.h"\n',
    "platform/win/Backend.h": "#include <vector>\n",
    "platform/render/Renderer.cpp": '#include <cairo.h>\n#include "platform/vcl/Controls.h"\n',
    "archive/ResDatFile.cpp": '#include "platform/vcl/Controls.h"\n#include <cstdio>\n',
    "data/DataModule.h": '#include "archive/ResDatFile.h"\n#include "abi/HostRecords.h"\n',
    "abi/HostRecords.h": '#include <cstdint>\n#include "platform/rtl/StringPool.h"\n',
    "abi/Exports.h": '#include "abi/HostRecords.h"\n',
    "host/ModuleLibrary.h": '#include "abi/Exports.h"\n#include "platform/vcl/Controls.h"\n',
    "host/SoundNames.cpp": '#include "archive/ResDatFile.h"\n',
}


class CheckLayers(unittest.TestCase):
    def test_clean_tree_passes(self):
        code, out = run(CLEAN)
        self.assertEqual(code, 0, out)

    def test_the_repository_passes(self):
        done = subprocess.run([sys.executable, SCRIPT, ROOT], capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stdout)

    def test_module_faults_are_named(self):
        cases = [
            ("chrome/Clock.cpp", "#include <cairo.h>\n", "<cairo.h>"),
            ("data/X.cpp", "#  include <cairo/cairo-pdf.h>\n", "<cairo/cairo-pdf.h>"),
            ("exercise/X.cpp", "#include <SDL2/SDL.h>\n", "<SDL2/SDL.h>"),
            ("util/X.cpp", "#include <SDL.h>\n", "<SDL.h>"),
            ("settings/X.cpp", "#include <ft2build.h>\n", "<ft2build.h>"),
            ("settings/Y.cpp", "#include FT_FREETYPE_H\n", "FT_FREETYPE_H"),
            ("plugin/X.cpp", "#include <pango/pangocairo.h>\n", "<pango/pangocairo.h>"),
            ("archive/X.cpp", "#include <fontconfig/fontconfig.h>\n", "<fontconfig/fontconfig.h>"),
            ("exercise/Y.h", '#include "platform/render/Renderer.h"\n', "platform/render/Renderer.h"),
            ("data/Y.h", '#include "platform/backend/HeadlessBackend.h"\n', "platform/backend"),
        ]
        for path, line, named in cases:
            with self.subTest(path=path):
                code, out = run({**CLEAN, path: line})
                self.assertEqual(code, 1, out)
                self.assertIn(path + ":1:", out)
                self.assertIn(named, out)

    def test_reaching_across_the_boundary_fails(self):
        # A module file that reaches the host or a tool, the boundary folder that reaches any
        # module folder or the platform above rtl, the host reaching past abi/ and archive/:
        # each is named by file and line even where no circle of folders follows.
        cases = [
            ("data/X.cpp", '#include "host/ModuleLibrary.h"\n', "above the module"),
            ("chrome/X.h", '#include "host/store/PatientRecords.h"\n', "above the module"),
            ("plugin/X.cpp", '#include "tools/pack/Pack.h"\n', "above the module"),
            ("abi/X.h", '#include "util/Log.h"\n', "abi/"),
            ("abi/Y.h", '#include "data/DataModule.h"\n', "abi/"),
            ("abi/Z.h", '#include "platform/vcl/Controls.h"\n', "abi/"),
            ("abi/W.h", '#include "host/ModuleLibrary.h"\n', "above the module"),
            ("host/X.cpp", '#include "data/DataModule.h"\n', "only abi/ and archive/"),
            ("host/store/Y.cpp", '#include "chrome/InfoPanel.h"\n', "only abi/ and archive/"),
        ]
        for path, line, named in cases:
            with self.subTest(path=path):
                code, out = run({**CLEAN, path: line})
                self.assertEqual(code, 1, out)
                self.assertIn(path + ":1:", out)
                self.assertIn(named, out)

    def test_a_cycle_between_folders_fails(self):
        tree = {**CLEAN, "platform/win/Backend.cpp": '#include "platform/vcl/Controls.h"\n'}
        code, out = run(tree)
        self.assertEqual(code, 1, out)
        self.assertIn("folders include each other", out)
        self.assertIn("platform/win -> platform/vcl (platform/win/Backend.cpp:1)", out)

    def test_a_longer_circle_fails(self):
        tree = {**CLEAN, "archive/Z.cpp": '#include "data/DataModule.h"\n',
                "util/Log.h": '#include "archive/ResDatFile.h"\n',
                "data/W.cpp": '#include "util/Log.h"\n'}
        code, out = run(tree)
        self.assertEqual(code, 1, out)
        self.assertIn("archive -> data", out)
        self.assertIn("util -> archive", out)

    def test_host_and_tools_may_draw(self):
        tree = {**CLEAN, "host/Chart.cpp": "#include <cairo.h>\n", "tools/content/Cards.cpp": "#include <cairo.h>\n"}
        code, out = run(tree)
        self.assertEqual(code, 0, out)


if __name__ == "__main__":
    unittest.main()
