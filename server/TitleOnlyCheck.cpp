/*
 * Walks the parsed documents of Server/TitleOnly and collects a line for each rule that a value
 * breaks, so one run can report several problems in several files. CheckTitleOnlyFiles makes one
 * Values per document, and these append to the same list, which is therefore in the order of the
 * checks. A failed Object test tells the caller to leave that value and go on with its neighbours.
 * A document that the callback gives as null is skipped without a problem.
 */
#include "server/TitleOnlyCheck.hpp"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>

#include "server/Util.hpp"

namespace server {
namespace {

using nlohmann::json;

// The eight kinds of feature requirement and the members each reads, by the game's types.
enum class Kind { Int, Text, Tutorial, Currency };
// A null name marks a free slot; the Kind beside it has no meaning, because Requirement skips the
// slot before it looks at the kind. A kind that reads three members needs a larger array here.
struct RequirementKind {
    const char* type;
    std::array<std::pair<const char*, Kind>, 2> members;
};
constexpr std::array<RequirementKind, 8> kRequirementKinds = {{
    {"PlayerLevelRequirement", {{{"levelRequired", Kind::Int}, {nullptr, Kind::Int}}}},
    {"CharacterQuestRequirement", {{{"questId", Kind::Text}, {nullptr, Kind::Int}}}},
    {"StoryQuestRequirement", {{{"questId", Kind::Text}, {nullptr, Kind::Int}}}},
    {"ItemDiscoveredRequirement", {{{"itemId", Kind::Text}, {nullptr, Kind::Int}}}},
    {"TutorialStartedRequirement", {{{"hardTutorialType", Kind::Tutorial}, {nullptr, Kind::Int}}}},
    {"TutorialStepPassedRequirement", {{{"tutorialStepId", Kind::Text}, {nullptr, Kind::Int}}}},
    {"CurrencyDeficiencyRequirement", {{{"currencyType", Kind::Currency}, {"amount", Kind::Int}}}},
    {"EnergyDeficiencyRequirement", {{{"amount", Kind::Int}, {nullptr, Kind::Int}}}},
}};

// Values read the way the game reads title data: members matched exactly or ignoring case, an
// absent member keeps its default; a whole number is a number without a fraction inside 32 bits.
class Values {
public:
    // The list is held by reference and must outlive this object.
    Values(std::string file, std::vector<std::string>& problems) : file_(std::move(file)), problems_(problems) {}

    void Problem(const std::string& path, std::string_view what) { problems_.push_back(file_ + ": " + path + ": " + std::string(what)); }

    // Null counts as absent here, so a text or a list given as null is no problem. Numbers go
    // through Present instead.
    const json* Member(const json& object, std::string_view name) const {
        const json* member = object.is_object() ? FindMember(object, name) : nullptr;
        return member && !member->is_null() ? member : nullptr;
    }

    bool Object(const json& value, const std::string& path) {
        if (value.is_object()) return true;
        Problem(path, "expected an object");
        return false;
    }

    // A number member that is present must be a number: the game reads null as no number.
    const json* Present(const json& object, std::string_view name) const {
        return object.is_object() ? FindMember(object, name) : nullptr;
    }

    // Accepts integer or floating form as long as there is no fraction: 3 and 3.0 pass, 3.5 is
    // refused. The bounds are inclusive. A member gets at most one problem, since the tests after
    // a failed one are not reached.
    void Int(const json& object, const std::string& path, std::string_view name, std::int64_t low = INT32_MIN,
             std::int64_t high = INT32_MAX) {
        const json* v = Present(object, name);
        if (!v) return;
        const std::string at = Join(path, name);
        if (!v->is_number()) return Problem(at, "expected a number");
        const double d = v->get<double>();
        if (v->is_number_float() && d != std::floor(d)) return Problem(at, "expected a whole number");
        bool inRange;
        // The library stores parsed integers without a minus sign as unsigned. They are compared
        // unsigned, because 18446744073709551615 read as signed would become -1 and lie inside the
        // default range. `low` is cast only when positive: a negative one would turn into a huge
        // number and refuse ordinary values. `high` must not be negative.
        if (v->is_number_unsigned()) {
            const auto u = v->get<std::uint64_t>();
            inRange = u <= static_cast<std::uint64_t>(high) && (low <= 0 || u >= static_cast<std::uint64_t>(low));
        } else if (v->is_number_integer()) {
            inRange = v->get<std::int64_t>() >= low && v->get<std::int64_t>() <= high;
        } else {
            inRange = d >= static_cast<double>(low) && d <= static_cast<double>(high);
        }
        if (!inRange) Problem(at, fmt::format("must be between {} and {}", low, high));
    }
    // The value must also fit a float: 1e39 is a finite double but lies beyond the largest float,
    // about 3.4e38, and is reported in the same words as a text or null.
    void Float(const json& object, const std::string& path, std::string_view name) {
        const json* v = Present(object, name);
        if (!v) return;
        if (!v->is_number() || !std::isfinite(v->get<double>()) ||
            std::fabs(v->get<double>()) > std::numeric_limits<float>::max())
            Problem(Join(path, name), "expected a number");
    }
    void Text(const json& object, const std::string& path, std::string_view name) {
        const json* v = Member(object, name);
        if (v && !v->is_string()) Problem(Join(path, name), "expected a text");
    }
    // A list member: each element goes to `each` with its path.
    template <typename Each>
    void List(const json& object, const std::string& path, std::string_view name, Each each) {
        const json* v = Member(object, name);
        if (!v) return;
        const std::string at = Join(path, name);
        if (!v->is_array()) return Problem(at, "expected a list");
        // A null element is still handed on, so `each` has to test the kind of what it gets.
        for (std::size_t i = 0; i < v->size(); ++i) each((*v)[i], fmt::format("{}[{}]", at, i));
    }

    // A feature requirement: the game keeps one it cannot read out of its list, and that list is
    // then never satisfied.
    void Requirement(const json& entry, const std::string& path) {
        if (!Object(entry, path)) return;
        // The kind is named by "type" exactly (no other spelling of the member counts).
        const auto found = entry.find("type");
        const json* type = found != entry.end() && !found->is_null() ? &*found : nullptr;
        if (!type) return Problem(path, "the requirement has no \"type\"");
        if (!type->is_string()) return Problem(Join(path, "type"), "expected a text");
        // Kinds are compared exactly, case included. The return after a match leaves the line
        // below the loop to a type that is in no row of the table.
        for (const auto& kind : kRequirementKinds) {
            if (type->get_ref<const std::string&>() != kind.type) continue;
            // An absent member passes: a PlayerLevelRequirement without levelRequired is no
            // problem.
            for (const auto& [name, valueKind] : kind.members) {
                if (!name) continue;
                switch (valueKind) {
                    case Kind::Int: Int(entry, path, name); break;
                    case Kind::Text: Text(entry, path, name); break;
                    case Kind::Tutorial: Int(entry, path, name, 0, 7); break;
                    case Kind::Currency: Int(entry, path, name, 0, 3); break;
                }
            }
            return;
        }
        Problem(Join(path, "type"), fmt::format("\"{}\" is not a kind of requirement", Printable(type->get<std::string>())));
    }

private:
    // An empty path stands for the root of the document, which gives "Offers" rather than
    // ".Offers".
    static std::string Join(const std::string& path, std::string_view name) {
        return path.empty() ? std::string(name) : path + "." + std::string(name);
    }
    // Makes text from the file fit for a one-line message: at most 64 bytes, with bytes outside
    // printable ASCII replaced by question marks. A two-byte UTF-8 letter becomes two marks, and a
    // cut through it leaves no broken sequence.
    static std::string Printable(std::string_view text) {
        std::string out;
        for (char c : text.substr(0, 64)) out += c >= ' ' && c <= '~' ? c : '?';
        return out;
    }

    std::string file_;
    std::vector<std::string>& problems_;
};

}  // namespace

// A problem with the root itself is filed under "the file", while its members get an empty path
// and so start with their own name.
std::vector<std::string> CheckTitleOnlyFiles(const std::function<const json*(const std::string&)>& file) {
    std::vector<std::string> problems;
    if (const json* doc = file("Server/TitleOnly/AppConfig.json")) {
        Values v("Server/TitleOnly/AppConfig.json", problems);
        if (v.Object(*doc, "the file")) v.Float(*doc, "", "DelayBeforeRefreshOnRefocus");
    }
    if (const json* doc = file("Server/TitleOnly/ExtraWorkers.json")) {
        Values v("Server/TitleOnly/ExtraWorkers.json", problems);
        if (v.Object(*doc, "the file")) {
            v.Int(*doc, "", "extraWorkersCount", 0, INT32_MAX);
            v.Text(*doc, "", "hirePricePlaceholder");
            v.Text(*doc, "", "hireDiscountPricePlaceholder");
            v.Int(*doc, "", "extraWorkersLifetime", 0, INT32_MAX);
        }
    }
    if (const json* doc = file("Server/TitleOnly/FeatureAvailability.json")) {
        Values v("Server/TitleOnly/FeatureAvailability.json", problems);
        if (v.Object(*doc, "the file")) {
            v.List(*doc, "", "buyExtraWorkerRequirements", [&](const json& e, const std::string& at) { v.Requirement(e, at); });
        }
    }
    if (const json* doc = file("Server/TitleOnly/Offers.json")) {
        Values v("Server/TitleOnly/Offers.json", problems);
        if (v.Object(*doc, "the file")) {
            v.Int(*doc, "", "MaxSpecialOffers", 0, INT32_MAX);
            for (const char* name : {"PromoOfferBalloonSpeed", "BalloonFinishPointX", "BalloonFinishPointY"}) v.Float(*doc, "", name);
            // Lives outside the lambda so that ids are compared over the whole list.
            std::set<std::string> ids;
            v.List(*doc, "", "Offers", [&](const json& offer, const std::string& at) {
                if (!v.Object(offer, at)) return;
                for (const char* name : {"id", "header", "description", "discount", "rewardId", "pricePlaceholder", "characterId"})
                    v.Text(offer, at, name);
                v.Int(offer, at, "duration", 0, INT32_MAX);
                v.Int(offer, at, "cooldown", 0, INT32_MAX);
                v.List(offer, at, "requirements", [&](const json& e, const std::string& r) { v.Requirement(e, r); });
                // Looks at text ids only; another kind was reported by the Text call above. The
                // second result of insert tells whether the id was new: for the ids a, b, a the
                // third offer gives a problem at Offers[2].id.
                if (const json* id = v.Member(offer, "id"); id && id->is_string() && !ids.insert(id->get<std::string>()).second)
                    v.Problem(at + ".id", fmt::format("offer \"{}\" is listed twice", id->get<std::string>()));
            });
            v.List(*doc, "", "ItemPromoOffers", [&](const json& promo, const std::string& at) {
                if (!v.Object(promo, at)) return;
                v.Text(promo, at, "id");
                v.Int(promo, at, "price");
            });
        }
    }
    return problems;
}

}  // namespace server
