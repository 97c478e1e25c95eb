#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace orvik::json {

class Value;

// A JSON array of values.
class Array {
public:
    Array() = default;
    Array(std::initializer_list<Value> values);

    Array &append(Value value);
    int size() const { return static_cast<int>(items_.size()); }
    bool isEmpty() const { return items_.empty(); }
    const Value &at(int i) const;
    const std::vector<Value> &items() const { return items_; }
    std::vector<Value>::const_iterator begin() const;
    std::vector<Value>::const_iterator end() const;

    bool operator==(const Array &other) const;

private:
    std::vector<Value> items_;
};

// A JSON object that keeps its members in insertion order (QJsonObject sorts them).
class Object {
public:
    Object() = default;
    Object(std::initializer_list<std::pair<QString, Value>> members);

    // Replaces the value in place when the key exists, otherwise appends the member.
    Object &insert(const QString &key, Value value);
    bool remove(const QString &key);
    bool contains(const QString &key) const { return keys_.contains(key); }
    // The member's value; a null value when the key is missing.
    const Value &value(const QString &key) const;
    const Value &operator[](const QString &key) const { return value(key); }
    const QStringList &keys() const { return keys_; }
    const std::vector<Value> &values() const { return values_; }
    int size() const { return static_cast<int>(keys_.size()); }
    bool isEmpty() const { return keys_.isEmpty(); }

    // Same members with the same values in the same order.
    bool operator==(const Object &other) const;

private:
    QStringList keys_;
    std::vector<Value> values_;
};

// One JSON value. Integers and reals stay apart: an integer writes as "150", a real as "150.0".
class Value {
public:
    enum class Type { Null, Bool, Integer, Real, String, Array, Object };

    Value() = default;
    Value(std::nullptr_t) { }
    Value(bool b) : data_(b) { }
    Value(int i) : data_(static_cast<std::int64_t>(i)) { }
    Value(long i) : data_(static_cast<std::int64_t>(i)) { }
    Value(long long i) : data_(static_cast<std::int64_t>(i)) { }
    Value(unsigned i) : data_(static_cast<std::int64_t>(i)) { }
    Value(double d) : data_(d) { }
    Value(const QString &s) : data_(s) { }
    Value(QString &&s) : data_(std::move(s)) { }
    Value(const char *utf8) : data_(QString::fromUtf8(utf8)) { }
    Value(const char16_t *s) : data_(QString::fromUtf16(s)) { }
    Value(json::Array a);
    Value(json::Object o);
    // A list of texts as an array.
    static Value fromStrings(const QStringList &texts);

    Type type() const;
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isInteger() const { return type() == Type::Integer; }
    bool isReal() const { return type() == Type::Real; }
    bool isNumber() const { return isInteger() || isReal(); }
    bool isString() const { return type() == Type::String; }
    bool isArray() const { return type() == Type::Array; }
    bool isObject() const { return type() == Type::Object; }

    // Typed reads; a value of another type gives the fallback.
    bool toBool(bool fallback = false) const;
    std::int64_t toInteger(std::int64_t fallback = 0) const; // a whole real counts
    double toDouble(double fallback = 0) const; // an integer counts
    QString toString(const QString &fallback = {}) const; // only a string
    const json::Array &toArray() const; // empty array for other types
    const json::Object &toObject() const; // empty object for other types

    // The value as text in the shape a reader would print it: strings bare, numbers as written,
    // true/false/null, arrays and objects as compact JSON.
    QString textForm() const;

    // Compact JSON text.
    QString toJson() const;

    bool operator==(const Value &other) const;

private:
    std::variant<std::monostate, bool, std::int64_t, double, QString, json::Array, json::Object> data_;
};

// Compact JSON text of a value (same as value.toJson()).
QString write(const Value &value);

// Parses JSON text keeping member order. Numbers with a fraction or exponent read as reals,
// others as integers (integers beyond 64 bits read as reals). Empty on malformed text; the
// reason goes to `error` when given.
std::optional<Value> parse(const QString &text, QString *error = nullptr);

} // namespace orvik::json
