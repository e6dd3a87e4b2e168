/*
 * Turns the text of a timed input script into a list of events sorted by time, or into a list of
 * messages when a line is wrong. load() checks that the path is a plain file within the size
 * limit, reads it whole and hands the text to parse(). parse() cuts it into lines, drops comments
 * and blanks, and gives each remaining line to parseLine(), which fills one event or returns a
 * message. The stored events and source name are replaced only after every line has passed, so a
 * failed load or parse leaves the earlier script in place.
 */
#include "engine/input/InputScript.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lr {
namespace {

// The text is a view into the line given to tokenize(), so a token must not outlive that line.
struct Token {
    std::string_view text;
    size_t end;  // offset just past the token in its line
};

std::vector<Token> tokenize(std::string_view line) {
    std::vector<Token> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        size_t start = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        // Trailing blanks leave start at the end of the line; no empty token is added for them.
        if (i > start) out.push_back({line.substr(start, i - start), i});
    }
    return out;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The whole of s must be one finite number. "1.5x" stops before the end and fails, as do an empty
// string, a value out of range, "inf" and "nan".
bool number(std::string_view s, double& out) {
    // from_chars accepts a minus sign but no plus sign.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// Parses one non-empty line; returns an empty string on success, else the message.
std::string parseLine(std::string_view line, ScriptEvent& e) {
    // The line is trimmed and not empty, so t[0] is sure to exist.
    std::vector<Token> t = tokenize(line);
    double time = 0.0;
    if (!number(t[0].text, time)) return "time '" + std::string(t[0].text) + "' is not a number";
    if (time < 0.0) return "time " + std::string(t[0].text) + " is negative";
    e.time = time;
    if (t.size() < 2) return "missing action after the time";
    std::string action = lower(t[1].text);
    // Words after the action. "7.0 click Next wait 20" has five tokens, so args is 3: the button
    // is t[2], "wait" is t[3] and the seconds are t[4].
    auto args = t.size() - 2;

    if (action == "press" || action == "release" || action == "click") {
        e.action = action == "press"     ? ScriptEvent::Action::Press
                   : action == "release" ? ScriptEvent::Action::Release
                                         : ScriptEvent::Action::Click;
        if (args == 0) return action + " needs a button name";
        if (args == 3 && lower(t[3].text) == "wait") {
            // A wait of 0 is refused because 0 in the event stands for a line without "wait".
            if (!number(t[4].text, e.wait) || e.wait <= 0.0)
                return "wait needs a positive number of seconds, not '" + std::string(t[4].text) + "'";
        } else if (args > 1) {
            return action + " takes one button name (and 'wait S'), found '" + std::string(t[3].text) +
                   "' after it";
        }
        // The name keeps its case; only the action and the keywords are compared in lower case.
        e.arg = std::string(t[2].text);
        return {};
    }
    if (action == "tilt") {
        e.action = ScriptEvent::Action::Tilt;
        if (args != 1) return "tilt needs one value in g";
        double g = 0.0;
        if (!number(t[2].text, g)) return "tilt value '" + std::string(t[2].text) + "' is not a number";
        // The ends count as inside: exactly 2 or -2 passes.
        if (std::fabs(g) > 2.0) return "tilt " + std::string(t[2].text) + " g is outside -2..2";
        e.tilt = static_cast<float>(g);
        return {};
    }
    if (action == "key") {
        e.action = ScriptEvent::Action::Key;
        if (args != 2) return "key needs 'down' or 'up' and a key name";
        std::string dir = lower(t[2].text);
        if (dir != "down" && dir != "up")
            return "key direction '" + std::string(t[2].text) + "' must be 'down' or 'up'";
        e.down = dir == "down";
        e.key = keyCodeFromName(t[3].text);
        if (e.key == KeyCode::None) return "unknown key '" + std::string(t[3].text) + "'";
        return {};
    }
    if (action == "type") {
        e.action = ScriptEvent::Action::Type;
        // Cut from the line itself, not joined from the tokens, so runs of spaces between words
        // survive. In "12.0 type Big  Rider" t[1].end is 9, and the text is what follows, trimmed
        // at both ends.
        std::string_view text = trim(line.substr(t[1].end));
        if (text.empty()) return "type needs text";
        e.arg = std::string(text);
        return {};
    }
    return "unknown action '" + std::string(t[1].text) +
           "' (expected press, release, click, tilt, key or type)";
}

}  // namespace

bool InputScript::parse(std::string_view text, const std::string& sourceName, std::string& error) {
    std::vector<ScriptEvent> events;
    std::string errors;
    int lineNo = 0;
    size_t pos = 0;
    // The last line has no newline after it and sets pos to size + 1, which ends the loop. With
    // "<=" an empty text still makes one pass, as an empty line.
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        std::string_view line =
            text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++lineNo;
        // Cut before trimming, so a line with nothing but a comment ends up empty and is skipped.
        // The cut holds for type text too, which therefore cannot contain '#'.
        if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        line = trim(line);
        if (line.empty()) continue;
        ScriptEvent e;
        e.line = lineNo;
        std::string msg = parseLine(line, e);
        if (!msg.empty()) {
            if (!errors.empty()) errors += '\n';
            errors += sourceName + ":" + std::to_string(lineNo) + ": " + msg;
            continue;
        }
        events.push_back(std::move(e));
    }
    if (!errors.empty()) {
        error = std::move(errors);
        return false;
    }
    // A sort that is not stable could put a release before its press when both have the same time.
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.time < b.time; });
    events_ = std::move(events);
    sourceName_ = sourceName;
    return true;
}

bool InputScript::load(const std::string& path, std::string& error) {
    // Opened without waiting, so a pipe with no writer cannot hold the start up; only a
    // plain file of a sane size is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = path + ": cannot open the input script: " + std::strerror(errno);
        return false;
    }
    // Closes the descriptor on every return below, the error returns included.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    // Asks about the open descriptor, not the path, so the checks describe the very file that is
    // read.
    if (::fstat(fd, &st) != 0) {
        error = path + ": cannot read the input script: " + std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        const char* what = S_ISDIR(st.st_mode)    ? "a folder"
                           : S_ISFIFO(st.st_mode) ? "a pipe"
                           : S_ISCHR(st.st_mode)  ? "a device"
                           : S_ISSOCK(st.st_mode) ? "a socket"
                                                  : "not a plain file";
        error = path + ": the input script must be a plain file, and this is " + what;
        return false;
    }
    auto tooLarge = [&] {
        error = path + ": the input script is larger than " + std::to_string(kMaxFileBytes >> 20) +
                " MB, the most a script may be";
        return false;
    };
    if (st.st_size > static_cast<off_t>(kMaxFileBytes)) return tooLarge();
    // The file may still grow while it is read: read no more than the limit and one byte.
    std::string text;
    char buf[65536];
    while (true) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        // A signal broke off the read before any data came; try again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = path + ": cannot read the input script: " + std::strerror(errno);
            return false;
        }
        if (n == 0) break;
        text.append(buf, static_cast<size_t>(n));
        if (text.size() > kMaxFileBytes) return tooLarge();
    }
    return parse(text, path, error);
}

}  // namespace lr
