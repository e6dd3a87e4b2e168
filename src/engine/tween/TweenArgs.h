#pragma once
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/Mathf.h"
#include "engine/tween/Ease.h"

namespace lr {

class GameObject;

/// One value of a named tween parameter. Built implicitly from the usual literals, so a call
/// reads `{{"x", 1.1f}, {"time", 0.35}, {"easetype", "easeOutSine"}, {"looptype", LoopType::PingPong}}`.
class TweenValue {
  public:
    using Storage = std::variant<float, int, bool, std::string, Vec3, Ease, LoopType, GameObject*>;

    TweenValue(float v) : v_(v) {}
    TweenValue(double v) : v_(static_cast<float>(v)) {}
    TweenValue(int v) : v_(v) {}
    TweenValue(bool v) : v_(v) {}
    TweenValue(const char* v) : v_(std::string(v)) {}
    TweenValue(std::string v) : v_(std::move(v)) {}
    TweenValue(std::string_view v) : v_(std::string(v)) {}
    TweenValue(const Vec3& v) : v_(v) {}
    TweenValue(Ease v) : v_(v) {}
    TweenValue(LoopType v) : v_(v) {}
    TweenValue(GameObject* v) : v_(v) {}

    const Storage& storage() const { return v_; }
    /// Float or int as float.
    std::optional<float> asFloat() const;
    std::optional<bool> asBool() const;
    const std::string* asString() const { return std::get_if<std::string>(&v_); }
    std::optional<Vec3> asVec3() const;
    GameObject* asObject() const;
    /// What the value holds, for error lines ("float", "string", ...).
    std::string_view typeName() const;

  private:
    Storage v_;
};

/// One named parameter.
struct TweenArg {
    std::string name;
    TweenValue value;
};

/// Named parameters of a tween call. Names are compared without regard to letter case
/// ("easeType" == "EASETYPE"); a later duplicate replaces an earlier one. Recognised names:
/// x, y, z, time, delay, islocal, easetype, looptype, ignoretimescale, path, speed,
/// looktarget, looktime, orienttopath, position, scale, rotation, amount, oncomplete,
/// oncompletetarget, movetopath. Unknown names and values of the wrong type are logged and ignored.
class TweenArgs {
  public:
    TweenArgs() = default;
    TweenArgs(std::initializer_list<TweenArg> args);

    TweenArgs& set(std::string_view name, TweenValue value);
    bool has(std::string_view name) const;
    /// The value under a name (letter case ignored), or null.
    const TweenValue* find(std::string_view name) const;

    /// Typed reads; a missing name gives the fallback, a value of the wrong type logs a
    /// warning naming the parameter and gives the fallback.
    std::optional<float> getFloat(std::string_view name) const;
    float getFloat(std::string_view name, float fallback) const;
    bool getBool(std::string_view name, bool fallback) const;
    std::string getString(std::string_view name, std::string_view fallback = {}) const;
    std::optional<Vec3> getVec3(std::string_view name) const;
    GameObject* getObject(std::string_view name) const;
    /// "easetype" as an Ease or a name; unknown names are logged and give the fallback.
    Ease getEase(Ease fallback) const;
    /// "looptype" as a LoopType or a name; unknown names are logged and give the fallback.
    LoopType getLoopType(LoopType fallback) const;

    const std::vector<TweenArg>& all() const { return args_; }

  private:
    std::vector<TweenArg> args_;
};

}  // namespace lr
