#!/usr/bin/env python3
"""The Debian package CPack makes from the build: what it holds and needs, what lintian says of
it, and the program unpacked from it playing a few seconds in a throwaway root.

    package_test.py --build-dir BUILD --version VERSION
Exits 77 (skipped) where the Debian packaging tools are missing.
"""
import argparse
import glob
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

import installkit

ARGS = None
TOOLS = ["dpkg-deb", "dpkg-shlibdeps", "dpkg-query", "lintian", "objdump"]


def depends_names(field):
    """Package names of a Depends field, alternatives included."""
    return {re.split(r"[\s(]", alt.strip())[0] for part in field.split(",") for alt in part.split("|")}


class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="lanerush-deb-")
        r = subprocess.run([ARGS.cpack, "-G", "DEB", "--config", os.path.join(ARGS.build_dir, "CPackConfig.cmake"),
                            "-B", os.path.join(cls.tmp, "out")], capture_output=True, text=True, timeout=600)
        if r.returncode != 0:
            raise RuntimeError("cpack failed:\n" + r.stdout + r.stderr)
        debs = glob.glob(os.path.join(cls.tmp, "out", "lanerush_*.deb"))
        if len(debs) != 1:
            raise RuntimeError(f"cpack made {debs}, not one lanerush package")
        cls.deb = debs[0]
        cls.root = os.path.join(cls.tmp, "root")
        subprocess.run(["dpkg-deb", "-x", cls.deb, cls.root], check=True, timeout=120)
        cls.exe = os.path.join(cls.root, "usr", "games", "lanerush")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def field(self, name):
        return subprocess.run(["dpkg-deb", "-f", self.deb, name], capture_output=True, text=True,
                              check=True).stdout.strip()

    def test_control_fields(self):
        self.assertEqual(os.path.basename(self.deb), f"lanerush_{ARGS.version}_{self.field('Architecture')}.deb")
        self.assertEqual(self.field("Package"), "lanerush")
        self.assertEqual(self.field("Version"), ARGS.version)
        self.assertEqual(self.field("Section"), "games")
        self.assertTrue(self.field("Maintainer"))
        self.assertTrue(self.field("Description").split("\n", 1)[1].strip(), "a long description")

    def test_depends_on_every_library_the_program_links_and_its_font(self):
        depends = depends_names(self.field("Depends"))
        # Each library the program names, found where this machine keeps it, and the package owning it.
        needed = re.findall(r"^\s*NEEDED\s+(\S+)$", subprocess.run(["objdump", "-p", self.exe], capture_output=True,
                                                                    text=True, check=True).stdout, re.M)
        self.assertGreater(len(needed), 5)
        resolved = subprocess.run(["ldd", self.exe], capture_output=True, text=True, check=True).stdout
        for lib in needed:
            m = re.search(rf"^\s*{re.escape(lib)} => (\S+)", resolved, re.M)
            self.assertIsNotNone(m, f"{lib} is not found on this machine")
            owner = subprocess.run(["dpkg-query", "-S", os.path.realpath(m.group(1))], capture_output=True, text=True)
            if owner.returncode != 0:  # under /lib rather than /usr/lib, as dpkg records it
                owner = subprocess.run(["dpkg-query", "-S", m.group(1)], capture_output=True, text=True)
            self.assertEqual(owner.returncode, 0, f"no package owns {m.group(1)}")
            package = owner.stdout.split(":")[0]
            self.assertIn(package, depends, f"{lib} comes from {package}, which the package does not depend on")
        # What the program loads or reads without linking it: the font, and OpenGL for its window.
        self.assertIn("fonts-dejavu-core", depends)
        self.assertIn("libgl1", depends)

    def test_lintian_finds_no_error(self):
        r = subprocess.run(["lintian", "--fail-on", "error", "--no-tag-display-limit", self.deb],
                           capture_output=True, text=True, timeout=600)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertNotRegex(r.stdout, r"^E: ", r.stdout)

    def test_unpacked_program_plays_from_its_own_files(self):
        self.assertNotIn("not stripped", subprocess.run(["file", "-L", self.exe], capture_output=True,
                                                        text=True).stdout)
        home = os.path.join(self.tmp, "home")
        r = installkit.run_game(self.exe, home, ["--headless", "--mode", "free", "--autopilot", "--seconds", "8",
                                                 "--print-store"])
        self.assertEqual(r.returncode, 0, r.stderr[-1500:])
        summary = json.loads(r.stdout.splitlines()[0])
        self.assertEqual(summary["mode"], "free")
        self.assertGreater(summary["distance"], 0, "the built-in rider rode off")
        # No table missing or broken, and the store where the manual page says it is.
        self.assertNotIn(".json", r.stderr)
        self.assertNotIn("no data folder", r.stderr)
        self.assertTrue(os.path.isfile(os.path.join(home, ".local", "share", "lanerush", "store.db")))


def main():
    global ARGS
    ap = argparse.ArgumentParser()
    ap.add_argument("--cpack", default="cpack")
    ap.add_argument("--build-dir", required=True)
    ap.add_argument("--version", required=True)
    ARGS, rest = ap.parse_known_args()
    missing = [t for t in TOOLS + [ARGS.cpack] if not shutil.which(t)]
    if missing:
        print("skipped: no " + ", ".join(missing) + " here (scripts/install-deps installs them on Debian)")
        return 77
    result = unittest.main(argv=[sys.argv[0]] + rest, verbosity=2, exit=False).result
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
