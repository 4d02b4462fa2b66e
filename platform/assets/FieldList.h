#pragma once
// A type's described fields as a list, and the builder a Describe fills. Reading the list needs
// no codec, so registries and loaders include only this; defining a Describe needs the codecs of
// its field types, which Fields.h brings.
#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets/CodecsFwd.h"
#include "platform/assets/FieldRange.h"
#include "platform/assets/FieldsFwd.h"
#include "platform/core/Assert.h"

namespace platform {

struct FieldInfo {
    std::string name;
    std::function<bool(void* object, const nlohmann::json& value, ReadContext& context)> read;
    std::function<nlohmann::json(const void* object, WriteContext& context)> write;
};

// The number a JSON value holds, or nothing when it holds something else.
std::optional<double> NumberIn(const nlohmann::json& value);
// One line naming the file and the field, with why the value was replaced.
void ReportOutOfRange(ReadContext& context, const std::string& field, const std::string& why);

template <class T>
class Fields {
  public:
    template <class V, class C>
    requires std::is_base_of_v<C, T> Fields& Field(std::string name, V C::*member) {
        const std::string fieldName = name;
        infos_.push_back(FieldInfo{
            std::move(name),
            [member, fieldName](void* object, const nlohmann::json& value, ReadContext& context) {
                T& typed = *static_cast<T*>(object);
                return FieldCodec<V>::Read(value, typed.*member, context, fieldName);
            },
            [member](const void* object, WriteContext& context) {
                const T& typed = *static_cast<const T*>(object);
                return FieldCodec<V>::Write(typed.*member, context);
            }});
        if constexpr (std::is_arithmetic_v<V> && !std::is_same_v<V, bool>) {
            limitLast_ = [member, fieldName](FieldInfo& info, const FieldRange& range) {
                info.read = [member, fieldName, range, read = std::move(info.read)](
                                void* object, const nlohmann::json& value, ReadContext& context) {
                    // Compared before the type's own check, so 1e39 in a float field with a
                    // range becomes the range's end rather than the old value.
                    if (const auto got = NumberIn(value)) {
                        V& slot = static_cast<T*>(object)->*member;
                        if (auto used = range.Correct(*got, static_cast<double>(slot))) {
                            slot = static_cast<V>(*used);
                            ReportOutOfRange(context, fieldName,
                                             range.Explain(*got, *used, std::is_same_v<V, float>));
                            return false;
                        }
                    }
                    return read(object, value, context);
                };
            };
        } else {
            limitLast_ = nullptr;
        }
        return *this;
    }
    // Limits the number field described last; see FieldRange.
    Fields& Range(const FieldRange& range) {
        SINKHOLE_ASSERT(limitLast_ != nullptr, "Range follows the Field of a number");
        if (limitLast_) {
            limitLast_(infos_.back(), range);
        }
        return *this;
    }
    Fields& Range(double min, double max) { return Range(FieldRange::Between(min, max)); }
    // Fields described by a base class come first.
    template <class Base>
    requires std::is_base_of_v<Base, T> Fields& Inherit() {
        limitLast_ = nullptr;
        Fields<Base> base;
        Base::Describe(base);
        for (FieldInfo& info : base.Take()) {
            auto read = info.read;
            auto write = info.write;
            infos_.push_back(FieldInfo{
                info.name,
                [read](void* object, const nlohmann::json& value, ReadContext& context) {
                    return read(static_cast<Base*>(static_cast<T*>(object)), value, context);
                },
                [write](const void* object, WriteContext& context) {
                    return write(static_cast<const Base*>(static_cast<const T*>(object)), context);
                }});
        }
        return *this;
    }

    std::vector<FieldInfo> Take() { return std::move(infos_); }

  private:
    std::vector<FieldInfo> infos_;
    std::function<void(FieldInfo&, const FieldRange&)> limitLast_;
};

template <class T>
concept Describable = requires(Fields<T>& f) {
    T::Describe(f);
};

// The fields of a describable type, built once.
template <class T>
const std::vector<FieldInfo>& FieldsOf() {
    static const std::vector<FieldInfo> infos = [] {
        Fields<T> fields;
        if constexpr (Describable<T>) {
            T::Describe(fields);
        }
        return fields.Take();
    }();
    return infos;
}

// Reads the members of a JSON object into the fields; unknown members are reported, absent
// ones keep their defaults. Returns false when any member could not be read.
bool ReadFields(const std::vector<FieldInfo>& fields, void* object, const nlohmann::json& node,
                ReadContext& context, const std::vector<std::string>& reserved = {});
nlohmann::json WriteFields(const std::vector<FieldInfo>& fields, const void* object,
                           WriteContext& context);

}  // namespace platform
