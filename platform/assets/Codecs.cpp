/*
 * Turns JSON members into field values and back, and words the messages for whatever cannot be
 * read. ReadFields hands each member to its field's read function, and a codec that refuses a
 * value reports it through the shared ReadContext. There Error and MissingAsset count the failure
 * and then log, collect or silence it, with Place naming file, object and field. WriteFields goes
 * the other way and reports nothing itself.
 */
#include "platform/assets/Codecs.h"

#include <algorithm>

#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Fields.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace platform {

std::string ReadContext::Where(const std::string& field) const {
    return "[Template] " + Place(field);
}

namespace {
// The name a child node will have, as far as its JSON tells before it is built; a view into
// the node.
std::string_view DeclaredName(const nlohmann::json& node) {
    if (!node.is_object()) {
        return {};
    }
    if (auto it = node.find("name"); it != node.end() && it->is_string()) {
        return it->get_ref<const std::string&>();
    }
    if (auto it = node.find("template"); it != node.end() && it->is_string()) {
        const std::string_view path = it->get_ref<const std::string&>();
        // "Props/Crate" gives "Crate"; without a slash, npos + 1 wraps to 0 and the whole text is
        // kept.
        return path.substr(path.find_last_of('/') + 1);
    }
    return "GameObject";
}
}  // namespace

// The first call counts all the names, later ones only look them up. The keys are views into the
// JSON, so the children must outlive this object and stay unchanged.
bool SiblingNames::Repeated(size_t index) const {
    if (!counted_) {
        counted_ = true;
        for (const nlohmann::json& child : *children_) {
            ++counts_[DeclaredName(child)];
        }
    }
    if (index >= children_->size()) {
        return false;
    }
    auto it = counts_.find(DeclaredName((*children_)[index]));
    return it != counts_.end() && it->second > 1;
}

std::string ReadContext::Place(const std::string& field) const {
    std::string where = file.empty() ? std::string("<data>") : file;
    if (!objectPath.empty()) {
        std::string path = objectPath;
        // Goes from the last entry to the first so that an insertion does not shift the ends still
        // to be used; the entries must run from outer to inner. With "A/B" and ends 1 and 3, "[2]"
        // goes in at 3, then "[0]" at 1, giving "A[0]/B[2]".
        for (auto it = pathIndexes.rbegin(); it != pathIndexes.rend(); ++it) {
            if (it->end <= path.size() && it->siblings->Repeated(it->index)) {
                path.insert(it->end, "[" + std::to_string(it->index) + "]");
            }
        }
        where += ": object '" + path + "'";
    }
    if (!field.empty()) {
        where +=
            (objectPath.empty() ? ": " : ", ") + std::string("field '") + fieldPrefix + field + "'";
    }
    return where;
}

void ReadContext::Error(const std::string& field, const std::string& message) {
    // Counted before the early returns, so a silenced error still shows in the total.
    ++errors;
    // A build that will be dropped for a missing asset says nothing of what follows from it.
    if (quietMissingAssets && missingAssets != nullptr && !missingAssets->empty()) {
        return;
    }
    if (collectErrors != nullptr) {
        collectErrors->push_back(Where(field) + ": " + message);
        return;
    }
    Log::Error(Where(field) + ": " + message);
}

void ReadContext::MissingAsset(const std::string& field, const std::string& assetPath,
                               const std::string& message) {
    if (missingAssets == nullptr) {
        // Outside a build (a settings asset) the field's own line is the report.
        if (AssetDatabase::FirstReportOfMissing(assetPath)) {
            Error(field, message);
        } else {
            // Error counts for itself, so the count rises by one on either branch.
            ++errors;
        }
        return;
    }
    ++errors;
    // A path already gathered still counts as an error but adds no second entry or message.
    for (const std::string& known : *missingAssets) {
        if (known == assetPath) {
            return;
        }
    }
    missingAssets->push_back(assetPath);
    if (missingMessages != nullptr) {
        missingMessages->push_back(Place(field) + ": " + message);
    }
    // The quiet flag is tested first, so a quiet build never asks FirstReportOfMissing.
    if (!quietMissingAssets && AssetDatabase::FirstReportOfMissing(assetPath)) {
        Log::Error(Where(field) + ": " + message);
    }
}

std::optional<double> NumberIn(const nlohmann::json& value) {
    if (!value.is_number()) {
        return std::nullopt;
    }
    return value.get<double>();
}

// Lets the Range template in FieldList.h report an error while ReadContext is only forward
// declared there.
void ReportOutOfRange(ReadContext& context, const std::string& field, const std::string& why) {
    context.Error(field, why);
}

// Warnings leave the error count alone and go to the log even when errors are being collected.
void ReadContext::Warning(const std::string& field, const std::string& message) {
    Log::Warning(Where(field) + ": " + message);
}

namespace codec_detail {
std::string DoesNotFit(double value, double kept) {
    return Format("{0} does not fit a {1}; keeping {2}", value,
                  std::isfinite(value) ? "single-precision number" : "finite number", kept);
}

bool ReadFloats(const nlohmann::json& value, float* out, int count, ReadContext& context,
                const std::string& field) {
    static const char* names[] = {"x", "y", "z", "w"};
    // Values gather here and reach `out` only once all have passed. Reading [1, 1e39, 3] over (5,
    // 6, 7) reports the y member as keeping 6 and leaves all three as they were. `count` may be at
    // most 4.
    float values[4] = {0, 0, 0, 0};
    // A list of the wrong length matches neither form and ends in the last error below.
    if (value.is_array() && static_cast<int>(value.size()) == count) {
        for (int i = 0; i < count; ++i) {
            if (!value[static_cast<size_t>(i)].is_number()) {
                context.Error(field, "expected " + std::to_string(count) + " numbers");
                return false;
            }
            const double wide = value[static_cast<size_t>(i)].get<double>();
            if (!FitsFloat(wide, std::numeric_limits<float>::max())) {
                context.Error(field + "." + names[i], DoesNotFit(wide, out[i]));
                return false;
            }
            values[i] = static_cast<float>(wide);
        }
    } else if (value.is_object()) {
        for (int i = 0; i < count; ++i) {
            auto it = value.find(names[i]);
            if (it == value.end() || !it->is_number()) {
                context.Error(field, std::string("expected a number for '") + names[i] + "'");
                return false;
            }
            const double wide = it->get<double>();
            if (!FitsFloat(wide, std::numeric_limits<float>::max())) {
                context.Error(field + "." + names[i], DoesNotFit(wide, out[i]));
                return false;
            }
            values[i] = static_cast<float>(wide);
        }
    } else {
        context.Error(field, "expected a list of " + std::to_string(count) + " numbers");
        return false;
    }
    for (int i = 0; i < count; ++i) {
        out[i] = values[i];
    }
    return true;
}
}  // namespace codec_detail

bool FieldCodec<Quaternion>::Read(const nlohmann::json& v, Quaternion& out, ReadContext& c,
                                  const std::string& f) {
    Vector3 euler{0.0f};
    if (!codec_detail::ReadFloats(v, &euler.x, 3, c, f)) {
        return false;
    }
    out = Quat::Euler(euler);
    return true;
}

nlohmann::json FieldCodec<Quaternion>::Write(const Quaternion& v, WriteContext& c) {
    (void)c;
    const Vector3 e = Quat::EulerAngles(v);
    // Bare numbers in braces become a JSON array, the list form ReadFloats takes back.
    return {e.x, e.y, e.z};
}

// `object` must point to the very type the fields were built for, since their read functions cast
// it back from void*.
bool ReadFields(const std::vector<FieldInfo>& fields, void* object, const nlohmann::json& node,
                ReadContext& context, const std::vector<std::string>& reserved) {
    bool ok = true;
    // Walks the JSON rather than the fields, so absent members touch nothing. The members come in
    // key order, not in the order the fields were described. A null node has no members; a list or
    // a plain value makes key() throw.
    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string& key = it.key();
        if (std::find(reserved.begin(), reserved.end(), key) != reserved.end()) {
            continue;
        }
        const FieldInfo* info = nullptr;
        for (const FieldInfo& f : fields) {
            if (f.name == key) {
                info = &f;
                break;
            }
        }
        if (info == nullptr) {
            if (context.ignoreUnknownFields) {
                continue;
            }
            context.Error(key, "no such field");
            ok = false;
            continue;
        }
        // The read stands left of && so that it runs even after an earlier member failed, and one
        // pass reports every bad member.
        ok = info->read(object, it.value(), context) && ok;
    }
    return ok;
}

nlohmann::json WriteFields(const std::vector<FieldInfo>& fields, const void* object,
                           WriteContext& context) {
    nlohmann::json node = nlohmann::json::object();
    for (const FieldInfo& f : fields) {
        node[f.name] = f.write(object, context);
    }
    return node;
}

}  // namespace platform
