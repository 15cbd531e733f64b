/*
 * Translates between JSON macro files and the editor's per-bullet view of a gun's recoil pattern,
 * and checks whether a document is usable as a pattern. ReadBullet picks a bullet's horizontal and
 * vertical move events out of "Events" and turns them into a Bullet. WriteBullet rebuilds that
 * bullet's six events in place, padding a short list first. The Event helper builds every event
 * with the four members that PatternProblem requires.
 */
#include "model/shoot/shoot_pattern.h"

#include <algorithm>

#include "model/decimal_text.h"
#include "profiles/json_access.h"

namespace rerov::shoot {
namespace {

// Event types and buttons of a bullet's events.
constexpr int kTypeButton = 1;
constexpr int kTypeHorizontal = 4;
constexpr int kTypeVertical = 5;
constexpr int kLeftButton = 1;
constexpr int kClickDelay = 10;
constexpr int kMoveDelay = 5;
// A horizontal move "down" goes left and "up" right; a vertical move "down" goes up and
// "up" goes down.
constexpr const char* kLess = "down";
constexpr const char* kMore = "up";
constexpr const char* kPress = "down";
constexpr const char* kRelease = "up";

Json::Value Event(const char* action, int button, int delay, int type) {
    Json::Value event(Json::objectValue);
    event["Action"] = action;
    event["Button"] = button;
    event["Delay"] = delay;
    event["Type"] = type;
    return event;
}

// Accepts a member stored as an int or as text (the latter through LeadingDecimal); a missing
// member or any other JSON type reads as 0.
int IntOf(const Json::Value& event, const char* key) {
    const Json::Value& value = json::Member(event, key);
    if (value.isInt()) return value.asInt();
    if (value.isString()) return LeadingDecimal(value.asString());
    return 0;
}

// Only an Action equal to the "down" text counts, so a missing or unexpected action reads as the
// right/down direction.
bool IsLess(const Json::Value& event) {
    const Json::Value& action = json::Member(event, "Action");
    return action.isString() && action.asString() == kLess;
}

}  // namespace

// The gun number goes into the name unclamped; callers clamp with ClampGun.
std::string ShootFileName(int gun) { return "ShootData_" + std::to_string(gun) + ".Shoot"; }

int ClampGun(int gun) { return std::clamp(gun, 0, kGunCount - 1); }
int ClampBullet(int bullet) { return std::clamp(bullet, 0, kBulletCount - 1); }

Bullet ReadBullet(const Json::Value& document, int bullet) {
    const Json::Value& events = json::Member(document, "Events");
    // Bullet b starts at element 6b: bullet 29 starts at 174, with its moves at 176 and 177.
    const auto first = static_cast<Json::ArrayIndex>(ClampBullet(bullet) * kEventsPerBullet);
    Bullet out;
    // Both move events must exist, otherwise the default Bullet (all zero, right, down) is
    // returned.
    if (!events.isArray() || events.size() <= first + 3) return out;
    const Json::Value& horizontal = events[first + 2];
    const Json::Value& vertical = events[first + 3];
    out.left = IsLess(horizontal);
    out.x = std::clamp(IntOf(horizontal, "Button"), 0, kMaxDistance);
    out.up = IsLess(vertical);
    out.y = std::clamp(IntOf(vertical, "Button"), 0, kMaxDistance);
    // The delay is read from the vertical move only, because WriteBullet gives the horizontal move
    // the fixed kMoveDelay.
    out.delay = std::clamp(IntOf(vertical, "Delay"), 0, kMaxDelay);
    return out;
}

void WriteBullet(Json::Value& document, int bullet, const Bullet& value) {
    Json::Value& events = json::ObjectMember(document, "Events");
    if (!events.isArray()) events = Json::Value(Json::arrayValue);
    const auto first = static_cast<Json::ArrayIndex>(ClampBullet(bullet) * kEventsPerBullet);
    // Bullets before this one that the file lacks become clicks without a move.
    while (events.size() < first) {
        // The position within a six-event group picks the filler: 0 is a press, 1 is a release,
        // and the rest are zero moves, horizontal at even positions and vertical at odd ones; for
        // example, a list of 8 events appends at position 2, a horizontal move.
        const Json::ArrayIndex at = events.size() % kEventsPerBullet;
        events.append(at == 0 ? Event(kPress, kLeftButton, kClickDelay, kTypeButton)
                      : at == 1
                          ? Event(kRelease, kLeftButton, 0, kTypeButton)
                          : Event(kMore, 0, 0, at % 2 == 0 ? kTypeHorizontal : kTypeVertical));
    }
    const char* horizontal = value.left ? kLess : kMore;
    const char* vertical = value.up ? kLess : kMore;
    // The last two events repeat the bullet's directions with a distance of 0.
    const Json::Value six[kEventsPerBullet] = {
        Event(kPress, kLeftButton, kClickDelay, kTypeButton),
        Event(kRelease, kLeftButton, 0, kTypeButton),
        Event(horizontal, std::clamp(value.x, 0, kMaxDistance), kMoveDelay, kTypeHorizontal),
        Event(vertical, std::clamp(value.y, 0, kMaxDistance), std::clamp(value.delay, 0, kMaxDelay),
              kTypeVertical),
        Event(horizontal, 0, 0, kTypeHorizontal),
        Event(vertical, 0, 0, kTypeVertical),
    };
    for (int i = 0; i < kEventsPerBullet; ++i) {
        const Json::ArrayIndex at = first + static_cast<Json::ArrayIndex>(i);
        // Existing elements are overwritten, and later bullets stay, so a full 180-event list
        // keeps its length.
        if (at < events.size())
            events[at] = six[i];
        else
            events.append(six[i]);
    }
}

std::string PatternName(const Json::Value& document) {
    if (!document.isObject()) return {};
    const Json::Value& name = json::Member(document, "Name");
    return name.isString() ? name.asString() : std::string();
}

std::string PatternProblem(const Json::Value& document) {
    if (!document.isObject()) return "it is not a JSON object";
    const Json::Value& events = json::Member(document, "Events");
    if (!events.isArray()) return "it has no \"Events\" list";
    // The count is only a minimum; longer lists pass, and every event, including any extra ones,
    // must still carry all four members.
    if (events.size() < static_cast<Json::ArrayIndex>(kPatternEvents)) {
        return "it has " + std::to_string(events.size()) + " events; a pattern has " +
               std::to_string(kPatternEvents) + " (" + std::to_string(kBulletCount) +
               " bullets of " + std::to_string(kEventsPerBullet) + ")";
    }
    for (Json::ArrayIndex i = 0; i < events.size(); ++i) {
        const Json::Value& event = events[i];
        for (const char* key : {"Action", "Button", "Delay", "Type"}) {
            // A member that is present but set to JSON null is reported as missing too.
            if (json::Member(event, key).isNull())
                return "event " + std::to_string(i) + " has no \"" + key + "\"";
        }
    }
    // An empty text means the document is a usable pattern.
    return {};
}

}  // namespace rerov::shoot
