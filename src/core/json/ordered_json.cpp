#include "core/json/ordered_json.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace orvik::json {

namespace {

const Value &nullValue()
{
    static const Value v;
    return v;
}

const Array &emptyArray()
{
    static const Array a;
    return a;
}

const Object &emptyObject()
{
    static const Object o;
    return o;
}

QString realText(double d)
{
    if (!std::isfinite(d))
        return QStringLiteral("null"); // JSON has no form for NaN or infinity
    if (d == std::floor(d) && std::fabs(d) < 1e21)
        return QString::number(d, 'f', 0) + QStringLiteral(".0");
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

void writeString(const QString &s, QString &out)
{
    out += QLatin1Char('"');
    for (QChar c : s) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'"': out += QLatin1String("\\\""); break;
        case u'\\': out += QLatin1String("\\\\"); break;
        case u'\b': out += QLatin1String("\\b"); break;
        case u'\f': out += QLatin1String("\\f"); break;
        case u'\n': out += QLatin1String("\\n"); break;
        case u'\r': out += QLatin1String("\\r"); break;
        case u'\t': out += QLatin1String("\\t"); break;
        default:
            if (u < 0x20)
                out += QStringLiteral("\\u%1").arg(static_cast<int>(u), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
}

void writeValue(const Value &v, QString &out)
{
    switch (v.type()) {
    case Value::Type::Null: out += QLatin1String("null"); break;
    case Value::Type::Bool: out += v.toBool() ? QLatin1String("true") : QLatin1String("false"); break;
    case Value::Type::Integer: out += QString::number(v.toInteger()); break;
    case Value::Type::Real: out += realText(v.toDouble()); break;
    case Value::Type::String: writeString(v.toString(), out); break;
    case Value::Type::Array: {
        out += QLatin1Char('[');
        bool first = true;
        for (const Value &item : v.toArray()) {
            if (!first)
                out += QLatin1Char(',');
            first = false;
            writeValue(item, out);
        }
        out += QLatin1Char(']');
        break;
    }
    case Value::Type::Object: {
        const Object &o = v.toObject();
        out += QLatin1Char('{');
        for (int i = 0; i < o.size(); ++i) {
            if (i > 0)
                out += QLatin1Char(',');
            writeString(o.keys().at(i), out);
            out += QLatin1Char(':');
            writeValue(o.values()[static_cast<size_t>(i)], out);
        }
        out += QLatin1Char('}');
        break;
    }
    }
}

class Parser {
public:
    explicit Parser(const QString &text) : s_(text) { }

    std::optional<Value> run(QString *error)
    {
        skipSpace();
        std::optional<Value> v = value(0);
        if (v) {
            skipSpace();
            if (pos_ != s_.size()) {
                fail(QStringLiteral("unexpected text after the value"));
                v.reset();
            }
        }
        if (!v && error)
            *error = QStringLiteral("%1 at offset %2").arg(error_).arg(pos_);
        return v;
    }

private:
    static constexpr int maxDepth = 512;

    std::optional<Value> fail(const QString &why)
    {
        if (error_.isEmpty())
            error_ = why;
        return std::nullopt;
    }

    bool atEnd() const { return pos_ >= s_.size(); }
    char16_t peek() const { return atEnd() ? u'\0' : s_.at(pos_).unicode(); }

    void skipSpace()
    {
        while (!atEnd()) {
            const char16_t c = peek();
            if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
                break;
            ++pos_;
        }
    }

    bool literal(QLatin1String word)
    {
        if (QStringView(s_).mid(pos_).startsWith(word)) {
            pos_ += word.size();
            return true;
        }
        return false;
    }

    std::optional<Value> value(int depth)
    {
        if (depth > maxDepth)
            return fail(QStringLiteral("nesting too deep"));
        if (atEnd())
            return fail(QStringLiteral("unexpected end of text"));
        const char16_t c = peek();
        if (c == u'{')
            return object(depth);
        if (c == u'[')
            return array(depth);
        if (c == u'"') {
            auto str = string();
            if (!str)
                return std::nullopt;
            return Value(std::move(*str));
        }
        if (c == u'-' || (c >= u'0' && c <= u'9'))
            return number();
        if (literal(QLatin1String("true")))
            return Value(true);
        if (literal(QLatin1String("false")))
            return Value(false);
        if (literal(QLatin1String("null")))
            return Value();
        return fail(QStringLiteral("unexpected character"));
    }

    std::optional<Value> object(int depth)
    {
        ++pos_; // {
        Object o;
        skipSpace();
        if (peek() == u'}') {
            ++pos_;
            return Value(std::move(o));
        }
        for (;;) {
            skipSpace();
            if (peek() != u'"')
                return fail(QStringLiteral("expected a member name"));
            auto key = string();
            if (!key)
                return std::nullopt;
            skipSpace();
            if (peek() != u':')
                return fail(QStringLiteral("expected ':'"));
            ++pos_;
            skipSpace();
            auto v = value(depth + 1);
            if (!v)
                return std::nullopt;
            o.insert(*key, std::move(*v));
            skipSpace();
            if (peek() == u',') {
                ++pos_;
                continue;
            }
            if (peek() == u'}') {
                ++pos_;
                return Value(std::move(o));
            }
            return fail(QStringLiteral("expected ',' or '}'"));
        }
    }

    std::optional<Value> array(int depth)
    {
        ++pos_; // [
        Array a;
        skipSpace();
        if (peek() == u']') {
            ++pos_;
            return Value(std::move(a));
        }
        for (;;) {
            skipSpace();
            auto v = value(depth + 1);
            if (!v)
                return std::nullopt;
            a.append(std::move(*v));
            skipSpace();
            if (peek() == u',') {
                ++pos_;
                continue;
            }
            if (peek() == u']') {
                ++pos_;
                return Value(std::move(a));
            }
            return fail(QStringLiteral("expected ',' or ']'"));
        }
    }

    static int hexDigit(char16_t c)
    {
        if (c >= u'0' && c <= u'9')
            return c - u'0';
        if (c >= u'a' && c <= u'f')
            return c - u'a' + 10;
        if (c >= u'A' && c <= u'F')
            return c - u'A' + 10;
        return -1;
    }

    std::optional<QString> string()
    {
        ++pos_; // opening quote
        QString out;
        while (!atEnd()) {
            const char16_t c = peek();
            ++pos_;
            if (c == u'"')
                return out;
            if (c < 0x20) {
                fail(QStringLiteral("control character in a string"));
                return std::nullopt;
            }
            if (c != u'\\') {
                out += QChar(c);
                continue;
            }
            if (atEnd())
                break;
            const char16_t e = peek();
            ++pos_;
            switch (e) {
            case u'"': out += QLatin1Char('"'); break;
            case u'\\': out += QLatin1Char('\\'); break;
            case u'/': out += QLatin1Char('/'); break;
            case u'b': out += QLatin1Char('\b'); break;
            case u'f': out += QLatin1Char('\f'); break;
            case u'n': out += QLatin1Char('\n'); break;
            case u'r': out += QLatin1Char('\r'); break;
            case u't': out += QLatin1Char('\t'); break;
            case u'u': {
                if (pos_ + 4 > s_.size()) {
                    fail(QStringLiteral("short \\u escape"));
                    return std::nullopt;
                }
                int code = 0;
                for (int i = 0; i < 4; ++i) {
                    const int d = hexDigit(s_.at(pos_ + i).unicode());
                    if (d < 0) {
                        fail(QStringLiteral("bad \\u escape"));
                        return std::nullopt;
                    }
                    code = code * 16 + d;
                }
                pos_ += 4;
                out += QChar(static_cast<char16_t>(code)); // surrogate pairs arrive as two escapes
                break;
            }
            default: fail(QStringLiteral("bad escape")); return std::nullopt;
            }
        }
        fail(QStringLiteral("unterminated string"));
        return std::nullopt;
    }

    std::optional<Value> number()
    {
        const qsizetype start = pos_;
        auto digits = [&] {
            const qsizetype from = pos_;
            while (!atEnd() && peek() >= u'0' && peek() <= u'9')
                ++pos_;
            return pos_ - from;
        };
        if (peek() == u'-')
            ++pos_;
        if (peek() == u'0') {
            ++pos_;
        } else if (digits() == 0) {
            return fail(QStringLiteral("bad number"));
        }
        bool real = false;
        if (peek() == u'.') {
            ++pos_;
            real = true;
            if (digits() == 0)
                return fail(QStringLiteral("bad number"));
        }
        if (peek() == u'e' || peek() == u'E') {
            ++pos_;
            real = true;
            if (peek() == u'+' || peek() == u'-')
                ++pos_;
            if (digits() == 0)
                return fail(QStringLiteral("bad number"));
        }
        const QStringView text = QStringView(s_).mid(start, pos_ - start);
        bool ok = false;
        if (!real) {
            const qlonglong i = text.toLongLong(&ok);
            if (ok)
                return Value(i);
        }
        const double d = text.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            return fail(QStringLiteral("number out of range"));
        return Value(d);
    }

    const QString &s_;
    qsizetype pos_ = 0;
    QString error_;
};

} // namespace

Array::Array(std::initializer_list<Value> values) : items_(values)
{
}

Array &Array::append(Value value)
{
    items_.push_back(std::move(value));
    return *this;
}

const Value &Array::at(int i) const
{
    if (i < 0 || i >= size())
        return nullValue();
    return items_[static_cast<size_t>(i)];
}

std::vector<Value>::const_iterator Array::begin() const
{
    return items_.begin();
}
std::vector<Value>::const_iterator Array::end() const
{
    return items_.end();
}

bool Array::operator==(const Array &other) const
{
    return items_ == other.items_;
}

Object::Object(std::initializer_list<std::pair<QString, Value>> members)
{
    for (const auto &[key, value] : members)
        insert(key, value);
}

Object &Object::insert(const QString &key, Value value)
{
    const qsizetype i = keys_.indexOf(key);
    if (i >= 0) {
        values_[static_cast<size_t>(i)] = std::move(value);
    } else {
        keys_.append(key);
        values_.push_back(std::move(value));
    }
    return *this;
}

bool Object::remove(const QString &key)
{
    const qsizetype i = keys_.indexOf(key);
    if (i < 0)
        return false;
    keys_.removeAt(i);
    values_.erase(values_.begin() + i);
    return true;
}

const Value &Object::value(const QString &key) const
{
    const qsizetype i = keys_.indexOf(key);
    return i < 0 ? nullValue() : values_[static_cast<size_t>(i)];
}

bool Object::operator==(const Object &other) const
{
    return keys_ == other.keys_ && values_ == other.values_;
}

Value::Value(json::Array a) : data_(std::move(a))
{
}
Value::Value(json::Object o) : data_(std::move(o))
{
}

Value Value::fromStrings(const QStringList &texts)
{
    Array a;
    for (const QString &t : texts)
        a.append(t);
    return a;
}

Value::Type Value::type() const
{
    return static_cast<Type>(data_.index());
}

bool Value::toBool(bool fallback) const
{
    const bool *b = std::get_if<bool>(&data_);
    return b ? *b : fallback;
}

std::int64_t Value::toInteger(std::int64_t fallback) const
{
    if (const auto *i = std::get_if<std::int64_t>(&data_))
        return *i;
    if (const auto *d = std::get_if<double>(&data_)) {
        if (std::isfinite(*d) && *d == std::floor(*d) && std::fabs(*d) < 9.2e18)
            return static_cast<std::int64_t>(*d);
    }
    return fallback;
}

double Value::toDouble(double fallback) const
{
    if (const auto *d = std::get_if<double>(&data_))
        return *d;
    if (const auto *i = std::get_if<std::int64_t>(&data_))
        return static_cast<double>(*i);
    return fallback;
}

QString Value::toString(const QString &fallback) const
{
    const QString *s = std::get_if<QString>(&data_);
    return s ? *s : fallback;
}

const Array &Value::toArray() const
{
    const Array *a = std::get_if<Array>(&data_);
    return a ? *a : emptyArray();
}

const Object &Value::toObject() const
{
    const Object *o = std::get_if<Object>(&data_);
    return o ? *o : emptyObject();
}

QString Value::textForm() const
{
    if (isString())
        return toString();
    return toJson();
}

QString Value::toJson() const
{
    QString out;
    writeValue(*this, out);
    return out;
}

bool Value::operator==(const Value &other) const
{
    return data_ == other.data_;
}

QString write(const Value &value)
{
    return value.toJson();
}

std::optional<Value> parse(const QString &text, QString *error)
{
    return Parser(text).run(error);
}

} // namespace orvik::json
