/*
 * Keeps the named parameters of a tween call as a flat list and reads them back by type. Entries
 * come in through set, which warns about names outside the known list and replaces duplicates. The
 * typed getters look a name up with find: a missing one gives the fallback silently, a value of
 * another type is reported through wrongType and then gives the fallback too. Callers can
 * therefore read parameters without checking them first.
 */
#include "engine/tween/TweenArgs.h"

#include <array>
#include <cctype>
#include <string>

#include "engine/core/Log.h"

namespace lr {
namespace {

// The casts to unsigned char are needed because std::tolower is undefined for negative char
// values.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A parameter read elsewhere must be listed here as well, or each use of it logs a warning. The
// array size has to grow with the list.
constexpr std::array<std::string_view, 21> kKnown{
    "x",
    "y",
    "z",
    "time",
    "delay",
    "islocal",
    "easetype",
    "looptype",
    "ignoretimescale",
    "path",
    "speed",
    "looktarget",
    "looktime",
    "orienttopath",
    "position",
    "scale",
    "rotation",
    "amount",
    "oncomplete",
    "oncompletetarget",
    "movetopath",
};

bool known(std::string_view name) {
    for (auto k : kKnown)
        if (sameName(k, name)) return true;
    return false;
}

void wrongType(std::string_view name, const TweenValue& v, std::string_view expected) {
    Log::warning("tween parameter '" + std::string(name) + "' is a " + std::string(v.typeName()) +
                 ", expected " + std::string(expected) + "; ignored");
}

}  // namespace

// Ints are widened so that {"x", 2} works like {"x", 2.0f}; a bool is not taken as a number.
std::optional<float> TweenValue::asFloat() const {
    if (auto* f = std::get_if<float>(&v_)) return *f;
    if (auto* i = std::get_if<int>(&v_)) return static_cast<float>(*i);
    return std::nullopt;
}

std::optional<bool> TweenValue::asBool() const {
    if (auto* b = std::get_if<bool>(&v_)) return *b;
    return std::nullopt;
}

std::optional<Vec3> TweenValue::asVec3() const {
    if (auto* v = std::get_if<Vec3>(&v_)) return *v;
    return std::nullopt;
}

// Null stands both for a value of another type and for a stored null pointer.
GameObject* TweenValue::asObject() const {
    if (auto* g = std::get_if<GameObject*>(&v_)) return *g;
    return nullptr;
}

std::string_view TweenValue::typeName() const {
    // Indexed by the variant's alternative, so the order must match TweenValue::Storage: a Vec3
    // has index 4 and reads "vector".
    static constexpr std::array<std::string_view, 8> names{"float",  "int",  "bool",      "string",
                                                           "vector", "ease", "loop type", "object"};
    return names[v_.index()];
}

TweenArgs::TweenArgs(std::initializer_list<TweenArg> args) {
    // Going through set makes a later duplicate within the braces win.
    for (const TweenArg& a : args) set(a.name, a.value);
}

TweenArgs& TweenArgs::set(std::string_view name, TweenValue value) {
    // Only warns: the entry is stored all the same and stays visible to find and all.
    if (!known(name)) Log::warning("unknown tween parameter '" + std::string(name) + "'; ignored");
    for (TweenArg& a : args_)
        if (sameName(a.name, name)) {
            // The entry keeps its place and first spelling: "time" 1 followed by "Time" 2 leaves
            // one entry named "time" holding 2.
            a.value = std::move(value);
            return *this;
        }
    args_.push_back({std::string(name), std::move(value)});
    return *this;
}

// The pointer goes into args_, so it must not be kept across a set, which may reallocate the
// vector.
const TweenValue* TweenArgs::find(std::string_view name) const {
    for (const TweenArg& a : args_)
        if (sameName(a.name, name)) return &a.value;
    return nullptr;
}

bool TweenArgs::has(std::string_view name) const {
    return find(name) != nullptr;
}

// The empty result lets readTarget tell an axis that was not given from one given as 0.
std::optional<float> TweenArgs::getFloat(std::string_view name) const {
    const TweenValue* v = find(name);
    if (!v) return std::nullopt;
    auto f = v->asFloat();
    if (!f) wrongType(name, *v, "a number");
    return f;
}

float TweenArgs::getFloat(std::string_view name, float fallback) const {
    return getFloat(name).value_or(fallback);
}

bool TweenArgs::getBool(std::string_view name, bool fallback) const {
    const TweenValue* v = find(name);
    if (!v) return fallback;
    if (auto b = v->asBool()) return *b;
    // Ints count as flags, 0 being false and anything else true; a float such as 1.0f is a wrong
    // type.
    if (auto i = std::get_if<int>(&v->storage())) return *i != 0;
    wrongType(name, *v, "a bool");
    return fallback;
}

std::string TweenArgs::getString(std::string_view name, std::string_view fallback) const {
    const TweenValue* v = find(name);
    if (!v) return std::string(fallback);
    if (auto* s = v->asString()) return *s;
    wrongType(name, *v, "a string");
    return std::string(fallback);
}

std::optional<Vec3> TweenArgs::getVec3(std::string_view name) const {
    const TweenValue* v = find(name);
    if (!v) return std::nullopt;
    auto p = v->asVec3();
    if (!p) wrongType(name, *v, "a vector");
    return p;
}

GameObject* TweenArgs::getObject(std::string_view name) const {
    const TweenValue* v = find(name);
    if (!v) return nullptr;
    GameObject* g = v->asObject();
    if (!g) wrongType(name, *v, "an object");
    return g;
}

// Takes the enum value directly or parses a name, and the warning for an unknown name states which
// ease is used instead.
Ease TweenArgs::getEase(Ease fallback) const {
    const TweenValue* v = find("easetype");
    if (!v) return fallback;
    if (auto* e = std::get_if<Ease>(&v->storage())) return *e;
    if (auto* s = v->asString()) {
        if (auto e = parseEase(*s)) return *e;
        Log::warning("tween parameter 'easetype': unknown ease '" + *s + "'; using " +
                     std::string(easeName(fallback)));
        return fallback;
    }
    wrongType("easetype", *v, "an ease or its name");
    return fallback;
}

LoopType TweenArgs::getLoopType(LoopType fallback) const {
    const TweenValue* v = find("looptype");
    if (!v) return fallback;
    if (auto* l = std::get_if<LoopType>(&v->storage())) return *l;
    if (auto* s = v->asString()) {
        if (auto l = parseLoopType(*s)) return *l;
        // The wording fits a fallback of LoopType::None, which is what common passes.
        Log::warning("tween parameter 'looptype': unknown loop type '" + *s + "'; not looping");
        return fallback;
    }
    wrongType("looptype", *v, "a loop type or its name");
    return fallback;
}

}  // namespace lr
