#!/usr/bin/env python3
"""`cmake --install` into a fresh prefix lays down a game a desktop can list, and the installed
program plays from what was installed with it, never from the tree it was built in.

    install_test.py --cmake CMAKE --build-dir BUILD --source-dir SOURCE
"""
import argparse
import glob
import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

import installkit

ARGS = None
ICON_SIZES = [16, 22, 24, 32, 48, 64, 128, 256, 512]
TABLES = ["bikes.json", "challenges.json", "notifications.json", "opponents.json", "settings.json",
          "themes.json", "vehicles.json"]


class Installed(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="lanerush-install-")
        cls.prefix = os.path.join(cls.tmp, "prefix")
        subprocess.run([ARGS.cmake, "--install", ARGS.build_dir, "--prefix", cls.prefix],
                       check=True, capture_output=True, timeout=300)
        cls.exe = os.path.join(cls.prefix, "games", "lanerush")
        cls.tables = os.path.join(cls.prefix, "share", "games", "lanerush", "data")
        share = os.path.join(cls.prefix, "share")
        desktops = glob.glob(os.path.join(share, "applications", "*.desktop"))
        cls.desktop = desktops[0] if len(desktops) == 1 else None
        cls.app_id = os.path.basename(cls.desktop)[:-len(".desktop")] if cls.desktop else None
        cls.metainfo = os.path.join(share, "metainfo", f"{cls.app_id}.metainfo.xml")
        cls.icons = os.path.join(share, "icons", "hicolor")
        cls.manpage = os.path.join(share, "man", "man6", "lanerush.6.gz")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def home(self, name):
        return os.path.join(self.tmp, "homes", name)

    def test_everything_a_desktop_needs_is_installed(self):
        self.assertIsNotNone(self.desktop, "exactly one desktop entry under share/applications")
        expected = [self.exe, self.metainfo, self.manpage,
                    os.path.join(self.icons, "scalable", "apps", f"{self.app_id}.svg"),
                    os.path.join(self.prefix, "share", "doc", "lanerush", "copyright"),
                    os.path.join(self.prefix, "share", "doc", "lanerush", "changelog.gz")]
        expected += [os.path.join(self.tables, t) for t in TABLES]
        for path in expected:
            self.assertTrue(os.path.isfile(path), f"{os.path.relpath(path, self.prefix)} is not installed")
        for n in ICON_SIZES:
            path = os.path.join(self.icons, f"{n}x{n}", "apps", f"{self.app_id}.png")
            width, height, rows = installkit.read_png(path)
            self.assertEqual((width, height), (n, n), path)
            alphas = [row[x] for row in rows for x in range(3, len(row), 4)]
            # A tile: clear in the corners, solid in the middle.
            self.assertEqual(rows[0][3], 0, f"{n}x{n}: the corner is not clear")
            self.assertEqual(rows[n // 2][(n // 2) * 4 + 3], 255, f"{n}x{n}: the middle is not solid")
            self.assertGreater(sum(a == 255 for a in alphas), len(alphas) // 2, f"{n}x{n}")

    def test_desktop_entry_and_metadata_pass_their_validators(self):
        for cmd in (["desktop-file-validate", self.desktop],
                    ["appstreamcli", "validate", "--no-net", "--pedantic", "--explain", self.metainfo]):
            if not shutil.which(cmd[0]):
                self.skipTest(f"{cmd[0]} is not installed (scripts/install-deps installs it)")
            r = subprocess.run(cmd, capture_output=True, text=True, timeout=120)
            self.assertEqual(r.returncode, 0, f"{' '.join(cmd[:2])}:\n{r.stdout}{r.stderr}")
            self.assertNotIn("warning", (r.stdout + r.stderr).lower(), r.stdout + r.stderr)

    def test_desktop_entry_metadata_and_readme_point_at_each_other(self):
        with open(self.desktop) as f:
            entry = dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)
        self.assertEqual(entry["Exec"].split()[0], os.path.basename(self.exe))
        self.assertEqual(entry["Icon"], self.app_id)
        component = ET.parse(self.metainfo).getroot()
        self.assertEqual(component.findtext("id"), self.app_id)
        self.assertEqual(component.findtext("launchable"), os.path.basename(self.desktop))
        self.assertEqual(component.findtext("provides/binary"), os.path.basename(self.exe))
        description = " ".join(component.find("description").itertext())
        for control in ("Throttle", "Brake", "Booster", "Steer"):
            self.assertIn(control, description, "the description lists the controls")
        # The screenshots are the README's, each with its size as the file has it.
        with open(os.path.join(ARGS.source_dir, "README.md")) as f:
            readme = sorted(set(re.findall(r"\(docs/([\w-]+\.png)\)", f.read())))
        images = component.findall("screenshots/screenshot/image")
        self.assertEqual(sorted(os.path.basename(i.text) for i in images), readme)
        for image in images:
            width, height, _ = installkit.read_png(os.path.join(ARGS.source_dir, "docs", os.path.basename(image.text)))
            self.assertEqual((image.get("width"), image.get("height")), (str(width), str(height)), image.text)

    def test_scalable_icon_is_the_painted_one(self):
        if not shutil.which("rsvg-convert"):
            self.skipTest("rsvg-convert is not installed (scripts/install-deps installs it)")
        drawn = os.path.join(self.tmp, "svg64.png")
        subprocess.run(["rsvg-convert", "-w", "64", "-h", "64", "-o", drawn,
                        os.path.join(self.icons, "scalable", "apps", f"{self.app_id}.svg")], check=True, timeout=60)
        svg = installkit.premultiplied(installkit.read_png(drawn)[2])
        png = installkit.premultiplied(
            installkit.read_png(os.path.join(self.icons, "64x64", "apps", f"{self.app_id}.png"))[2])
        differences = [abs(a - b) for a, b in zip(svg, png)]
        # Two rasterisers differ a little along the edges, never in a shape or a colour.
        self.assertLess(sum(differences) / len(differences), 0.004)
        self.assertLess(sum(d > 0.1 for d in differences) / len(differences), 0.005)

    def test_manual_page_says_what_help_says(self):
        r = installkit.run_game(self.exe, self.home("help"), ["--help"])
        self.assertEqual(r.returncode, 0, r.stderr)
        with gzip.open(self.manpage, "rt") as f:
            source = f.read()
        page = subprocess.run(["groff", "-man", "-Tascii", "-P-c", "-P-b", "-P-u", "-rLL=200n"], input=source,
                              capture_output=True, text=True, timeout=60, check=True).stdout
        flat = " ".join(page.split())
        lines = r.stdout.splitlines()
        self.assertTrue(lines[0].startswith("usage: lanerush"), lines[0])
        self.assertIn("lanerush" + lines[0][len("usage: lanerush"):], flat, "the synopsis")
        help_terms, help_texts = [], []
        notes, paragraph = [], []
        for line in lines[1:]:
            m = re.match(r"^  (-\S.*?)\s{2,}(\S.*)$", line)
            more = re.match(r"^\s{4,}(\S.*)$", line)
            if m and not notes and not paragraph:
                help_terms.append(" ".join(m.group(1).split()))
                help_texts.append(m.group(2))
            elif more and help_terms and not notes and not paragraph:
                help_texts[-1] += " " + more.group(1)  # an option's text goes on below it
            elif line.strip():
                paragraph.append(line.strip())
            elif paragraph:
                notes.append(" ".join(paragraph))
                paragraph = []
        notes += [" ".join(paragraph)] if paragraph else []
        for term, text in zip(help_terms, help_texts):
            self.assertIn(f"{term} {' '.join(text.split())}", flat, f"the option {term}")
        self.assertGreater(len(help_terms), 10)
        self.assertTrue(notes, "the notes after the options")
        for sentence in (s for note in notes for s in re.split(r"(?<=\.) (?=[A-Z])", note)):
            # A "Label: text" sentence may stand under its own LABEL heading.
            label = re.match(r"^([A-Z][a-z ]+): (.*)$", sentence)
            if label and f"{label.group(1).upper()} {label.group(2)}" in flat:
                continue
            self.assertIn(sentence, flat)
        # And the page's options are --help's, none more.
        options = source.split(".SH OPTIONS\n", 1)[1].split("\n.SH ", 1)[0]
        page_terms = [" ".join(re.sub(r"\\f[BIR]", "", term).replace("\\-", "-").split())
                      for term in re.findall(r"^\.TP\n(.*)$", options, re.M)]
        self.assertEqual(sorted(page_terms), sorted(help_terms))

    def test_installed_program_reads_the_tables_installed_with_it(self):
        spoiled = os.path.join(self.tmp, "spoiled-prefix")
        shutil.copytree(self.prefix, spoiled, symlinks=True)
        bikes = os.path.join(spoiled, "share", "games", "lanerush", "data", "bikes.json")
        with open(bikes, "w") as f:
            f.write('{"bikes": 5}')
        exe = os.path.join(spoiled, "games", "lanerush")
        r = installkit.run_game(exe, self.home("spoiled"), ["--headless", "--mode", "free", "--seconds", "0.1"])
        self.assertEqual(r.returncode, 0, r.stderr[-800:])
        self.assertIn(bikes + ": bikes:", r.stderr, "it read its own bikes table")

        r = installkit.run_game(self.exe, self.home("plain"), ["--headless", "--mode", "free", "--seconds", "0.1"])
        self.assertEqual(r.returncode, 0, r.stderr[-800:])
        self.assertNotIn(".json", r.stderr, "every installed table reads cleanly")

    def test_copy_elsewhere_finds_tables_in_the_system_data_folders(self):
        alone = os.path.join(self.tmp, "alone", "somewhere")
        os.makedirs(alone)
        shutil.copy2(self.exe, alone)
        exe = os.path.join(alone, "lanerush")
        share = os.path.join(self.tmp, "xdg-share")
        tables = os.path.join(share, "games", "lanerush", "data")
        shutil.copytree(self.tables, tables)
        with open(os.path.join(tables, "vehicles.json"), "w") as f:
            f.write("[")
        args = ["--headless", "--mode", "free", "--seconds", "0.1"]
        r = installkit.run_game(exe, self.home("xdg"), args,
                                {"XDG_DATA_DIRS": f"relative/ignored::{os.path.join(self.tmp, 'empty')}:{share}"})
        self.assertEqual(r.returncode, 0, r.stderr[-800:])
        self.assertIn(os.path.join(tables, "vehicles.json") + ":", r.stderr, "it read the tables below XDG_DATA_DIRS")

        nowhere = os.path.join(self.tmp, "nowhere")
        os.makedirs(nowhere)
        r = installkit.run_game(exe, self.home("nowhere"), args, {"XDG_DATA_DIRS": nowhere})
        self.assertEqual(r.returncode, 0, "with no tables anywhere it still plays: " + r.stderr[-800:])
        self.assertIn("no data folder found", r.stderr)
        self.assertIn(os.path.join(nowhere, "games", "lanerush", "data"), r.stderr, "it says where it looked")

    def test_no_installed_file_names_the_folder_it_was_built_in(self):
        if ARGS.sanitized:
            self.skipTest("a sanitizer build keeps its headers' full names for its reports")
        source = os.path.realpath(ARGS.source_dir).encode()
        build = os.path.realpath(ARGS.build_dir).encode()
        for root, _, files in os.walk(self.prefix):
            for name in files:
                path = os.path.join(root, name)
                opener = gzip.open if name.endswith(".gz") else open
                with opener(path, "rb") as f:
                    data = f.read()
                for folder in (source, build):
                    self.assertFalse(folder in data, f"{os.path.relpath(path, self.prefix)} names {folder.decode()}")


def main():
    global ARGS
    ap = argparse.ArgumentParser()
    ap.add_argument("--cmake", required=True)
    ap.add_argument("--build-dir", required=True)
    ap.add_argument("--source-dir", required=True)
    ap.add_argument("--sanitized", action="store_true", help="the build looks for memory faults")
    ARGS, rest = ap.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
