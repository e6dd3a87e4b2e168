// Makes the files a desktop installs beside the program, at build time, from the game's own code:
//   lanerush-files icons DIR             hicolor/<N>x<N>/apps/<id>.png and hicolor/scalable/apps/<id>.svg
//   lanerush-files manpage FILE          the manual page, its options from the --help text
//   lanerush-files metainfo FILE SHOTS   the AppStream metadata; SHOTS is the folder of screenshots
// The metadata's and the page's words come from one place, below; the options from usageText().
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/Options.h"
#include "content/AppIcon.h"

namespace {

namespace fs = std::filesystem;

// ---- What the game is, for the manual page and the software centres -----------------------

struct About {
    // The eight values main() fills in from the command line, by position, so a field added or
    // moved here must be moved in its initializer too. The id names the icon files, the metadata's
    // component, its desktop file and its icon, which keeps these four in step.
    std::string id, version, date, homepage, contact;
    std::string bindir, tables, belowShare;  // the installed layout, below the prefix
};

// The metadata takes it as it stands; the manual page's NAME line takes it through lowerFirst().
const char* kSummary = "Endless-highway motorbike racing";

// One entry is one paragraph in both outputs. An entry must hold no line break, because roff()
// guards only the first character of what it is given.
const std::vector<std::string> kDescription = {
    "Lanerush is a 3D endless-highway motorbike racing game. Ride through traffic, overtake, "
    "collect coins, boosters and magnets and jump ramps, by day or by night, with the traffic "
    "all one way or coming at you.",
    "Win fifteen timed challenges, race a computer rider and buy bikes in a garage of twenty, "
    "each faster than the one before. Every picture, mesh and sound is made by the game itself.",
};

// One control: a tagged paragraph in the manual page, a list item "what: how" in the metadata.
struct Control {
    const char* what;
    const char* how;
};

const std::vector<Control> kControls = {
    {"Steer",
     "Left and Right or A and D, a game controller's left stick or d-pad, or the on-screen arrows; "
     "or tilt, led by the same keys or by the mouse (TILT BY on the settings page)"},
    {"Throttle", "Up or W held, the right trigger, or GAS held"},
    {"Brake", "Down or S held, the left trigger, or BRAKE held"},
    {"Booster", "Left Shift held, the controller's A, or BOOST held"},
    {"Horn, camera view, pause", "H, C and P or Esc; on a controller X, Y and B"},
    {"Menus",
     "the arrow keys or the d-pad move between buttons, Enter or Start presses one, Esc or B goes back"},
    {"Full screen", "F11"},
};

// The file name is used twice: below the SHOTS folder to read the picture, and below the
// homepage's screenshots folder as its address. It goes into the XML unescaped, so it has to stay
// free of markup characters and spaces.
struct Screenshot {
    const char* file;
    const char* caption;
};

// The README's pictures, the game's own --screenshot captures.
const std::vector<Screenshot> kScreenshots = {
    {"menu.png", "The main menu"},
    {"race-day.png", "A day ride with oncoming traffic"},
    {"race-night.png", "A night ride"},
    {"garage.png", "The garage"},
    {"challenges.png", "The challenge page"},
    {"results.png", "The results page"},
    {"ghost-race.png", "Racing the day's ghost"},
    {"crash-replay.png", "A crash replayed in slow motion"},
    {"booster.png", "The booster burning, the view widened"},
    {"rider-view.png", "The rider's own view down the road"},
    {"challenge-won.png", "A challenge won, with what it paid and opened"},
    {"rival.png", "Racing the rider, who is ahead and by how much"},
    {"riding-help.png", "The riding help, low between the thumbs' buttons"},
    {"achievements.png", "The achievements"},
    {"race-upright.png", "A two-way ride on a phone held upright"},
    {"bikes.png", "The twenty bikes of the garage, each its own build"},
    {"settings-tilt.png", "The settings page with its live tilt meter"},
    {"race-safe-colours.png", "A race in the colour-blind-safe colours"},
    {"hud-layout.png", "The HUD layout page"},
    {"race-left-handed.png", "A race with the left-handed layout"},
};

// Pixels a side; each size gets its own folder, so 48 ends up in hicolor/48x48/apps.
const std::vector<int> kIconSizes = {16, 22, 24, 32, 48, 64, 128, 256, 512};

// Writes the whole text, making the folders above it first, and reports a failure itself, so
// callers only turn the result into an exit status.
bool writeText(const fs::path& path, const std::string& text) {
    // Taking the error code keeps create_directories from throwing; a folder that could not be
    // made shows up as a file that does not open.
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary);
    out << text;
    // Closing before the test flushes what is still buffered, so a disk that fills up at the last
    // moment also counts as a failure.
    out.close();
    if (!out) std::cerr << "lanerush-files: cannot write " << path.string() << "\n";
    return static_cast<bool>(out);
}

// ---- Icons --------------------------------------------------------------------------------

int icons(const fs::path& dir, const About& about) {
    // Stops at the first size that fails; the smaller ones written before it stay on disk.
    for (int size : kIconSizes) {
        std::vector<uint8_t> pixels = appicon::paint(size);
        const std::string n = std::to_string(size);
        const fs::path path = dir / "hicolor" / (n + "x" + n) / "apps" / (about.id + ".png");
        fs::create_directories(path.parent_path());
        // The surface borrows the pixels rather than copying them, so the vector has to outlive
        // it, as it does within one turn of the loop. Four bytes a pixel make a row of size * 4
        // bytes: 64 for the 16-pixel icon. RGBA32 means the bytes lie in the order R, G, B, A
        // whatever the machine's endianness.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), size, size, 32, size * 4,
                                                            SDL_PIXELFORMAT_RGBA32);
        const bool ok = s && IMG_SavePNG(s, path.string().c_str()) == 0;
        if (s) SDL_FreeSurface(s);
        if (!ok) {
            std::cerr << "lanerush-files: cannot write " << path.string() << ": " << SDL_GetError() << "\n";
            return 1;
        }
    }
    return writeText(dir / "hicolor" / "scalable" / "apps" / (about.id + ".svg"), appicon::svg()) ? 0 : 1;
}

// ---- The manual page ----------------------------------------------------------------------

/// Text for roff: backslashes and minus signs spelled out, no line taken for a request.
std::string roff(const std::string& text) {
    std::string out;
    // One pass over the input, so the backslashes added here are not escaped again: "a-b" becomes
    // "a\-b".
    for (char c : text) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    // A dot or an apostrophe that opens a line marks a roff request; the zero-width \& before it
    // makes it plain text, so ".5" becomes "\&.5". Only the start of the text is looked at, so the
    // text must be a single line that begins its own output line.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}

/// An option's synopsis: the options in bold, the values to fill in (N, FILE) in italics.
std::string optionTerm(const std::string& term) {
    // Reading word by word also folds runs of spaces into one. "--size N" comes out as
    // "\fB\-\-size\fR \fIN\fR".
    std::istringstream words(term);
    std::string word, out;
    for (bool first = true; words >> word; first = false) {
        // Only words made wholly of capitals A to Z count as values; one digit, dash or small
        // letter puts the word in bold. The bar between alternatives is caught below and stays in
        // the plain font.
        const bool placeholder =
            std::all_of(word.begin(), word.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
        if (!first) out += " ";
        if (word == "|")
            out += "|";
        else
            out += (placeholder ? "\\fI" : "\\fB") + roff(word) + "\\fR";
    }
    return out;
}

// What parseUsage() hands to manPage(). The options and notes keep the order of the help text, and
// each string is one line, with wrapped lines already joined.
struct Usage {
    std::string synopsis;                                      // after "usage: lanerush"
    std::vector<std::pair<std::string, std::string>> options;  // term, what it does
    std::vector<std::string> notes;                            // the paragraphs after them
};

/// The --help text taken apart: "usage: lanerush ARGS", then one option a line (the term, two or
/// more spaces, what it does; a deeper-indented line goes on with the one above), then paragraphs.
bool parseUsage(const std::string& text, Usage& usage) {
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line.rfind("usage: lanerush", 0) != 0) return false;
    // Keeps the space after the program's name; manPage() strips it.
    usage.synopsis = line.substr(std::string("usage: lanerush").size());
    // Exactly two spaces, then a dash. The term ends at the first run of two or more spaces, so
    // single spaces may stand inside it: "  --size N  Window size" gives "--size N" and "Window
    // size". A term and the start of its text must therefore share a line.
    static const std::regex option(R"(^  (-\S.*?)\s{2,}(\S.*)$)");
    // Four spaces or more. Such a line cannot pass for an option even if its text starts with a
    // dash, since an option has its dash in the third column.
    static const std::regex more(R"(^\s{4,}(\S.*)$)");
    std::string paragraph;
    std::smatch m;
    // Empty notes and an empty paragraph together mean the options are still being read. The first
    // line that is neither an option nor a continuation starts a paragraph, and from then on every
    // line is prose, even one shaped like an option. Blank lines among the options change nothing.
    while (std::getline(in, line)) {
        if (usage.notes.empty() && paragraph.empty() && std::regex_match(line, m, option)) {
            usage.options.emplace_back(m[1], m[2]);
        } else if (!usage.options.empty() && usage.notes.empty() && paragraph.empty() &&
                   std::regex_match(line, m, more)) {
            // The test for a non-empty list above is what makes back() valid here.
            usage.options.back().second += " " + m[1].str();
        } else if (line.empty()) {
            if (!paragraph.empty()) usage.notes.push_back(paragraph);
            paragraph.clear();
        } else {
            // The exit status gets a section of its own, so it starts a paragraph.
            if (line.rfind("Exit status: ", 0) == 0 && !paragraph.empty()) {
                usage.notes.push_back(paragraph);
                paragraph.clear();
            }
            // Joined by a space, not a line break: a later line starting with a dot would
            // otherwise reach roff as a request.
            if (!paragraph.empty()) paragraph += ' ';
            paragraph += line;
        }
    }
    // The last paragraph has no blank line after it when the text simply ends.
    if (!paragraph.empty()) usage.notes.push_back(paragraph);
    // Without a single option the text counts as unreadable, so main() stops with an error instead
    // of writing a page with an empty OPTIONS section.
    return !usage.options.empty();
}

std::string lowerFirst(std::string s) {
    // The cast to unsigned char matters: tolower() is undefined for a negative char, which a byte
    // outside ASCII can be.
    if (!s.empty()) s[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[0])));
    return s;
}

// Builds the page in memory, section by section. Words from outside the markup go through roff(),
// and each request starts a line of its own, so every piece must end in a line break before the
// next begins.
std::string manPage(const Usage& usage, const About& about) {
    std::ostringstream m;
    m << ".TH LANERUSH 6 \"" << about.date << "\" \"Lanerush " << about.version << "\" \"Games\"\n"
      << ".nh\n.ad l\n"
      << ".SH NAME\nlanerush \\- " << roff(lowerFirst(kSummary)) << "\n"
      << ".SH SYNOPSIS\n.B lanerush\n"
      << roff(usage.synopsis.substr(usage.synopsis.find_first_not_of(' '))) << "\n"
      << ".SH DESCRIPTION\n";
    // The .SH line already opens the first paragraph, so .PP goes only before the later ones.
    for (size_t i = 0; i < kDescription.size(); ++i) m << (i ? ".PP\n" : "") << roff(kDescription[i]) << "\n";
    m << ".PP\nWithout options the game opens its window at the main menu.\n";
    m << ".SH OPTIONS\n";
    // .TP takes the next line as the tag and what follows as the indented text, so the term has to
    // fit on one output line.
    for (const auto& [term, what] : usage.options)
        m << ".TP\n" << optionTerm(term) << "\n" << roff(what) << "\n";
    // The notes are gone through twice: first those that stay under OPTIONS, then the exit status
    // under its own heading, so its place in the help text does not matter. The 13 characters of
    // the prefix are cut off, as the heading says the same.
    const std::string exitStatus = "Exit status: ";
    for (const std::string& note : usage.notes)
        if (note.rfind(exitStatus, 0) != 0) m << ".PP\n" << roff(note) << "\n";
    for (const std::string& note : usage.notes)
        if (note.rfind(exitStatus, 0) == 0)
            m << ".SH EXIT STATUS\n" << roff(note.substr(exitStatus.size())) << "\n";
    m << ".SH CONTROLS\n";
    for (const Control& c : kControls) m << ".TP\n.B " << roff(c.what) << "\n" << roff(c.how) << "\n";
    m << ".SH FILES\n"
      << ".TP\n.I $XDG_DATA_HOME/lanerush/store.db\n"
      << roff(
             "The store: coins, bikes, challenges won and settings, one SQLite file "
             "(~/.local/share/lanerush/store.db when XDG_DATA_HOME is not set). "
             "A damaged store is renamed to store.db.corrupt-YYYYMMDD-HHMMSS and the game starts afresh.")
      << "\n"
      << ".TP\n.I prefix/" << roff(about.tables) << "\n"
      << roff("The game's tables (bikes, traffic, challenges, themes), where the program, prefix/" +
              about.bindir +
              "/lanerush, looks for them first (prefix is /usr for the package); "
              "then in " +
              about.belowShare + " below each folder of XDG_DATA_DIRS.")
      << "\n"
      << ".SH ENVIRONMENT\n"
      << ".TP\n.B XDG_DATA_HOME\n"
      << roff("Where the store's folder is made; HOME/.local/share when unset.") << "\n"
      << ".TP\n.B XDG_DATA_DIRS\n"
      << roff(
             "The system's data folders, searched for the tables when none lie beside the program "
             "(/usr/local/share:/usr/share when unset).")
      << "\n"
      << ".TP\n.B LR_FONT_DIR\n"
      << roff("A folder holding DejaVuSans.ttf, looked in before the system's fonts.") << "\n"
      << ".SH SEE ALSO\n"
      << roff(about.homepage) << "\n";
    return m.str();
}

// ---- AppStream metadata -------------------------------------------------------------------

std::string xml(const std::string& text) {
    // Characters are replaced in one pass, so the ampersand that opens an entity is not itself
    // escaped again. Apostrophes stay as they are, which is valid in element text and in the
    // double-quoted attributes used here.
    std::string out;
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '"')
            out += "&quot;";
        else
            out += c;
    }
    return out;
}

int metainfo(const fs::path& file, const fs::path& shots, const About& about) {
    // The document is gathered in memory and written only at the end, so a screenshot that cannot
    // be read leaves an existing FILE untouched.
    std::ostringstream x;
    x << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<component type=\"desktop-application\">\n"
      << "  <id>" << xml(about.id) << "</id>\n"
      << "  <metadata_license>CC0-1.0</metadata_license>\n"
      << "  <name>Lanerush</name>\n"
      << "  <summary>" << xml(kSummary) << "</summary>\n"
      << "  <developer_name>Lanerush developers</developer_name>\n"
      << "  <description>\n";
    for (const std::string& p : kDescription) x << "    <p>" << xml(p) << "</p>\n";
    x << "    <p>Controls:</p>\n    <ul>\n";
    for (const Control& c : kControls) x << "      <li>" << xml(c.what) << ": " << xml(c.how) << "</li>\n";
    x << "    </ul>\n  </description>\n"
      << "  <launchable type=\"desktop-id\">" << xml(about.id) << ".desktop</launchable>\n"
      << "  <icon type=\"stock\">" << xml(about.id) << "</icon>\n"
      << "  <url type=\"homepage\">" << xml(about.homepage) << "</url>\n"
      << "  <update_contact>" << xml(about.contact) << "</update_contact>\n"
      << "  <categories>\n    <category>Game</category>\n    <category>ArcadeGame</category>\n  "
         "</categories>\n"
      << "  <keywords>\n";
    for (const char* k : {"racing", "motorbike", "motorcycle", "highway", "traffic"})
        x << "    <keyword>" << k << "</keyword>\n";
    x << "  </keywords>\n  <provides>\n    <binary>lanerush</binary>\n  </provides>\n"
      << "  <supports>\n";
    for (const char* c : {"keyboard", "pointing", "gamepad", "touch"})
        x << "    <control>" << c << "</control>\n";
    x << "  </supports>\n"
      << "  <content_rating type=\"oars-1.1\">\n"
      << "    <content_attribute id=\"money-advertising\">moderate</content_attribute>\n"
      << "  </content_rating>\n"
      << "  <screenshots>\n";
    // The first entry of kScreenshots is marked as the default picture, so reordering the list
    // changes which one software centres show first.
    for (size_t i = 0; i < kScreenshots.size(); ++i) {
        const Screenshot& s = kScreenshots[i];
        // Loaded only for its width and height, which are thus those of the real file and need no
        // upkeep in the list.
        SDL_Surface* picture = IMG_Load((shots / s.file).string().c_str());
        if (!picture) {
            std::cerr << "lanerush-files: cannot read the screenshot " << (shots / s.file).string() << "\n";
            return 1;
        }
        x << "    <screenshot" << (i == 0 ? " type=\"default\"" : "") << ">\n"
          << "      <caption>" << xml(s.caption) << "</caption>\n"
          << "      <image type=\"source\" width=\"" << picture->w << "\" height=\"" << picture->h << "\">"
          << xml(about.homepage) << "/screenshots/" << s.file << "</image>\n"
          << "    </screenshot>\n";
        SDL_FreeSurface(picture);
    }
    // Only the version being built is listed; its number and date are the same ones the manual
    // page's title line carries.
    x << "  </screenshots>\n"
      << "  <releases>\n    <release version=\"" << xml(about.version) << "\" date=\"" << xml(about.date)
      << "\"/>\n  </releases>\n"
      << "</component>\n";
    return writeText(file, x.str()) ? 0 : 1;
}

// Status 2 means a wrong call; work that was started and failed gives 1.
int usage() {
    std::cerr << "usage: lanerush-files icons DIR | manpage FILE | metainfo FILE SCREENSHOTS\n"
                 "         --id ID --version V --date YYYY-MM-DD --homepage URL --contact ADDRESS\n"
                 "         --bindir DIR --tables DIR --below-share DIR   (the installed layout)\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> positional;
    std::map<std::string, std::string> named;
    // A word starting with two dashes takes the next word as its value, whatever that looks like;
    // the rest are positional, in order. "icons out --id x" gives the positionals "icons" and
    // "out" and the name "id" with "x". The named pairs may stand before, between or after the
    // positionals.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--", 0) == 0 && i + 1 < argc)
            named[a.substr(2)] = argv[++i];
        else
            positional.push_back(a);
    }
    // Looking up a name that was not given yields an empty string, which the loop below turns into
    // the usage message. All eight are required for each command, even for icons, which uses only
    // the id.
    const About about{named["id"],      named["version"], named["date"],   named["homepage"],
                      named["contact"], named["bindir"],  named["tables"], named["below-share"]};
    for (const std::string& field : {about.id, about.version, about.date, about.homepage, about.contact,
                                     about.bindir, about.tables, about.belowShare})
        if (field.empty()) return usage();
    if (positional.size() < 2) return usage();
    const std::string& what = positional[0];
    if (what == "icons") return icons(positional[1], about);
    if (what == "manpage") {
        Usage u;
        // The help text comes from the game's own code, so a change in its layout that
        // parseUsage() cannot follow ends the build step here.
        if (!parseUsage(lr::usageText(), u)) {
            std::cerr << "lanerush-files: the --help text no longer reads as usage, options, notes\n";
            return 1;
        }
        return writeText(positional[1], manPage(u, about)) ? 0 : 1;
    }
    if (what == "metainfo" && positional.size() == 3) return metainfo(positional[1], positional[2], about);
    return usage();
}
