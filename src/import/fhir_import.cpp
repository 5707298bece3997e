#include "import/fhir_import.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

#include <rapidjson/document.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <sched.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <string_view>
#include <system_error>
#include <thread>

namespace vx::import {

namespace {

QString lineAndColumn(const QByteArray& bytes, qsizetype offset, int firstLine = 1) {
    offset = qBound<qsizetype>(0, offset, bytes.size());
    int line = firstLine;
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < offset; ++i)
        if (bytes[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    return QStringLiteral("line %1, column %2").arg(line).arg(offset - lineStart + 1);
}

// A value's place in the resource ("item[0].adjudication[1]"), written out
// only for the message about it.
class Path {
  public:
    Path() = default; // the resource itself
    Path(const Path& parent, const char* key, qsizetype index = -1)
        : parent_(&parent), key_(key), index_(index) {}
    QString text() const {
        QString out = parent_ ? parent_->text() : QString();
        if (key_) {
            if (!out.isEmpty())
                out += QLatin1Char('.');
            out += QLatin1String(key_);
        }
        if (index_ >= 0)
            out += QStringLiteral("[%1]").arg(index_);
        return out;
    }

  private:
    const Path* parent_ = nullptr;
    const char* key_ = nullptr;
    qsizetype index_ = -1;
};
const Path Root;

QString at(const Path& path, const char* key) {
    return Path(path, key).text();
}

// The JSON values a file is read into.
using Json = rapidjson::Value;
using Pool = rapidjson::MemoryPoolAllocator<>;

// Nesting deeper than this is refused, as QJsonDocument refuses it.
constexpr int MaxNesting = 1024;
// Strings are checked to be UTF-8; numbers come as their text, read here.
constexpr unsigned ParseFlags =
    rapidjson::kParseValidateEncodingFlag | rapidjson::kParseNumbersAsStringsFlag;

// Hands a document the parser's events.  It stops, as QJsonDocument does,
// at nesting too deep and at a number beyond a double's range (an
// underflow too); every number is read to the nearest double, as
// QJsonDocument reads it, so that amounts round as they always did.
struct Events {
    rapidjson::Document& doc;
    int depth = 0;
    bool Null() { return doc.Null(); }
    bool Bool(bool b) { return doc.Bool(b); }
    bool Int(int i) { return doc.Int(i); }
    bool Uint(unsigned i) { return doc.Uint(i); }
    bool Int64(int64_t i) { return doc.Int64(i); }
    bool Uint64(uint64_t i) { return doc.Uint64(i); }
    bool Double(double d) { return doc.Double(d); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool) {
        double d = 0;
        const auto [end, ec] = std::from_chars(s, s + n, d);
        return ec == std::errc() && end == s + n && doc.Double(d);
    }
    bool String(const char* s, rapidjson::SizeType n, bool copy) { return doc.String(s, n, copy); }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) { return doc.Key(s, n, copy); }
    bool StartObject() { return ++depth <= MaxNesting && doc.StartObject(); }
    bool EndObject(rapidjson::SizeType n) {
        --depth;
        return doc.EndObject(n);
    }
    bool StartArray() { return ++depth <= MaxNesting && doc.StartArray(); }
    bool EndArray(rapidjson::SizeType n) {
        --depth;
        return doc.EndArray(n);
    }
};

// A value QJsonDocument read, as a value of the pool.
Json fromQt(const QJsonValue& v, Pool& pool) {
    switch (v.type()) {
    case QJsonValue::Bool:
        return Json(v.toBool());
    case QJsonValue::Double:
        return Json(v.toDouble());
    case QJsonValue::String: {
        const QByteArray s = v.toString().toUtf8();
        return Json(s.constData(), rapidjson::SizeType(s.size()), pool);
    }
    case QJsonValue::Array: {
        const QJsonArray a = v.toArray();
        Json out(rapidjson::kArrayType);
        out.Reserve(rapidjson::SizeType(a.size()), pool);
        for (const QJsonValue& e : a)
            out.PushBack(fromQt(e, pool), pool);
        return out;
    }
    case QJsonValue::Object: {
        const QJsonObject o = v.toObject();
        Json out(rapidjson::kObjectType);
        for (auto it = o.constBegin(); it != o.constEnd(); ++it) {
            const QByteArray key = it.key().toUtf8();
            out.AddMember(Json(key.constData(), rapidjson::SizeType(key.size()), pool),
                          fromQt(it.value(), pool), pool);
        }
        return out;
    }
    default:
        return Json();
    }
}

// Reads JSON texts (a file, a line) into values of a pool, accepting and
// refusing what QJsonDocument does: RapidJSON reads the texts it takes;
// the others (a byte-order mark, control characters or lone surrogates in
// strings, a NUL byte, which RapidJSON would take for the end, a lone
// number, malformed JSON) go to QJsonDocument, whose errors say where.
class JsonReader {
  public:
    // The text's object or array in `root`, else false and the error.
    bool parse(const char* data, qsizetype size, Pool& pool, Json& root, QJsonParseError& error) {
        error = QJsonParseError();
        if (!std::memchr(data, 0, size_t(size))) {
            rapidjson::Document doc(&pool);
            rapidjson::MemoryStream stream(data, size_t(size));
            bool ok = false;
            auto generate = [&](rapidjson::Document& d) {
                Events events{d};
                ok = !reader_.Parse<ParseFlags>(stream, events).IsError();
                return ok;
            };
            doc.Populate(generate);
            if (ok && (doc.IsObject() || doc.IsArray())) {
                root.Swap(doc);
                return true;
            }
        }
        const QJsonDocument d =
            QJsonDocument::fromJson(QByteArray::fromRawData(data, size), &error);
        if (error.error != QJsonParseError::NoError)
            return false;
        root = d.isObject() ? fromQt(d.object(), pool) : fromQt(d.array(), pool);
        return true;
    }

  private:
    rapidjson::Reader reader_;
};

// Values as QJsonValue gives them: a member missing, or of another type
// than asked for, reads as empty.

// An object's member, the last of that name as QJsonObject keeps it.
const Json* member(const Json* o, const char* key) {
    if (!o || !o->IsObject())
        return nullptr;
    const size_t n = std::strlen(key);
    for (auto m = o->MemberEnd(); m != o->MemberBegin();) {
        --m;
        if (m->name.GetStringLength() == n && std::memcmp(m->name.GetString(), key, n) == 0)
            return &m->value;
    }
    return nullptr;
}

bool absent(const Json* v) {
    return !v || v->IsNull();
}

bool isObject(const Json* v) {
    return v && v->IsObject();
}

bool isArray(const Json* v) {
    return v && v->IsArray();
}

bool emptyObject(const Json* v) {
    return !isObject(v) || v->MemberCount() == 0;
}

std::string_view text(const Json* v) {
    return v && v->IsString() ? std::string_view(v->GetString(), v->GetStringLength())
                              : std::string_view();
}

QString qstring(std::string_view t) {
    return QString::fromUtf8(t.data(), qsizetype(t.size()));
}

// An array's elements (none for another value).
struct Elements {
    const Json* first = nullptr;
    qsizetype count = 0;
    explicit Elements(const Json* a) {
        if (isArray(a) && !a->Empty()) {
            first = &*a->Begin();
            count = qsizetype(a->Size());
        }
    }
    const Json* begin() const { return first; }
    const Json* end() const { return first + count; }
    qsizetype size() const { return count; }
    bool isEmpty() const { return count == 0; }
    const Json* operator[](qsizetype i) const { return first + i; }
};

// The resources a reference can name: "Type/id" and each entry's fullUrl.
using Index = QHash<QByteArray, const Json*>;

QByteArray bytesOf(std::string_view t) {
    return QByteArray(t.data(), qsizetype(t.size()));
}

void addToIndex(Index& index, const Json* r, std::string_view fullUrl) {
    const std::string_view type = text(member(r, "resourceType"));
    const std::string_view id = text(member(r, "id"));
    if (!type.empty() && !id.empty())
        index.insert(bytesOf(type) + '/' + bytesOf(id), r);
    if (!fullUrl.empty())
        index.insert(bytesOf(fullUrl), r);
}

// Reads one ExplanationOfBenefit.  The first value of the wrong JSON type
// makes the resource's refusal; the rules of which field gives what are in
// the order the household's claim takes them.
class EobReader {
  public:
    EobReader(const Json* eob, const Index& index, const QDate& today)
        : eob_(eob), index_(index), today_(today) {}

    // The claim, or the reason there is none.
    bool read(SourceClaim& s, QString& why);

  private:
    const Json* object(const Json* o, const char* key, const Path& path);
    const Json* array(const Json* o, const char* key, const Path& path);
    std::string_view string(const Json* o, const char* key, const Path& path);
    // A Money's value; nothing when absent.
    std::optional<Money> money(const Json* moneyParent, const char* key, const Path& path);
    std::optional<QDate> date(const Json* o, const char* key, const Path& path);
    bool hasCode(const Json* codeable, std::string_view code, const Path& path);
    const Json* resolve(const Json* reference, const Path& path);
    QString humanName(const Json* resource, const Path& path);
    QString nameOf(const Json* resource, const Path& path);
    // The total of a category, nothing when the EOB gives none.
    std::optional<Money> total(std::string_view category);
    QString npiOf(const Json* resourceOrReference, const Path& path);
    void typeError(const QString& path, const char* wanted) {
        if (problem_.isEmpty())
            problem_ = QStringLiteral("%1 is not %2").arg(path, QLatin1String(wanted));
    }

    const Json* eob_;
    const Index& index_;
    QDate today_;
    QString problem_;
};

const Json* EobReader::object(const Json* o, const char* key, const Path& path) {
    const Json* v = member(o, key);
    if (absent(v))
        return nullptr;
    if (!v->IsObject()) {
        typeError(at(path, key), "an object");
        return nullptr;
    }
    return v;
}

const Json* EobReader::array(const Json* o, const char* key, const Path& path) {
    const Json* v = member(o, key);
    if (absent(v))
        return nullptr;
    if (!v->IsArray()) {
        typeError(at(path, key), "an array");
        return nullptr;
    }
    return v;
}

std::string_view EobReader::string(const Json* o, const char* key, const Path& path) {
    const Json* v = member(o, key);
    if (absent(v))
        return {};
    if (!v->IsString())
        typeError(at(path, key), "a string");
    return text(v);
}

std::optional<Money> EobReader::money(const Json* parent, const char* key, const Path& path) {
    const Json* v = member(object(parent, key, path), "value");
    if (absent(v))
        return std::nullopt;
    if (!v->IsNumber()) {
        typeError(Path(Path(path, key), "value").text(), "a number");
        return std::nullopt;
    }
    const double d = v->GetDouble();
    if (!std::isfinite(d) || std::fabs(d) > 1e12) {
        typeError(Path(Path(path, key), "value").text(), "an amount");
        return std::nullopt;
    }
    // Ten-thousandths, half away from zero, as typed amounts are kept.
    return Money(std::llround(d * double(MoneyScale)));
}

std::optional<QDate> EobReader::date(const Json* o, const char* key, const Path& path) {
    const QString t = qstring(string(o, key, path));
    if (t.isEmpty())
        return std::nullopt;
    const auto d = importDate(t, today_);
    if (!d && problem_.isEmpty())
        problem_ = QStringLiteral("%1 \"%2\" is not a date").arg(at(path, key), t);
    return d;
}

bool EobReader::hasCode(const Json* codeable, std::string_view code, const Path& path) {
    for (const Json& c : Elements(array(codeable, "coding", path)))
        if (text(member(&c, "code")) == code)
            return true;
    return false;
}

const Json* EobReader::resolve(const Json* reference, const Path& path) {
    const std::string_view ref = string(reference, "reference", path);
    if (ref.empty())
        return nullptr;
    if (ref.front() == '#') {
        for (const Json& c : Elements(array(eob_, "contained", Root)))
            if (text(member(&c, "id")) == ref.substr(1))
                return &c;
        return nullptr;
    }
    const QByteArray key = bytesOf(ref);
    if (const auto it = index_.constFind(key); it != index_.cend())
        return it.value();
    // An absolute or versioned reference: its "Type/id".
    QList<QByteArray> parts = key.split('/');
    parts.removeAll(QByteArray());
    const qsizetype history = parts.indexOf(QByteArrayLiteral("_history"));
    if (history >= 0)
        parts = parts.mid(0, history);
    if (parts.size() >= 2) {
        const auto it = index_.constFind(parts[parts.size() - 2] + '/' + parts.last());
        if (it != index_.cend())
            return it.value();
    }
    return nullptr;
}

QString EobReader::humanName(const Json* resource, const Path& path) {
    const Json* chosen = nullptr;
    for (const Json& n : Elements(array(resource, "name", path))) {
        const bool official = text(member(&n, "use")) == "official";
        if (emptyObject(chosen) || official)
            chosen = &n;
        if (official)
            break;
    }
    const QString name = qstring(string(chosen, "text", Path(path, "name"))).simplified();
    if (!name.isEmpty())
        return name;
    QStringList parts;
    for (const Json& g : Elements(array(chosen, "given", Path(path, "name"))))
        parts << qstring(text(&g));
    const Json* family = member(chosen, "family");
    // STU3 has an array of family names where R4 has one.
    if (isArray(family))
        for (const Json& f : Elements(family))
            parts << qstring(text(&f));
    else
        parts << qstring(text(family));
    return parts.join(QLatin1Char(' ')).simplified();
}

QString EobReader::nameOf(const Json* resource, const Path& path) {
    const Json* name = member(resource, "name");
    if (name && name->IsString())
        return qstring(text(name)).simplified();
    return humanName(resource, path);
}

QString EobReader::npiOf(const Json* o, const Path& path) {
    const Json* idv = member(o, "identifier");
    // One identifier where there is no array of them.
    const Elements many(idv);
    const qsizetype count = isArray(idv) ? many.size() : 1;
    for (qsizetype i = 0; i < count; ++i) {
        const Json* id = isArray(idv) ? many[i] : idv;
        const std::string_view system = text(member(id, "system"));
        const std::string_view value = string(id, "value", Path(path, "identifier"));
        if (!value.empty() && (system.ends_with("us-npi") || count == 1))
            return QStringLiteral("NPI ") + qstring(value).trimmed();
    }
    return {};
}

std::optional<Money> EobReader::total(std::string_view category) {
    const Elements totals(array(eob_, "total", Root));
    for (qsizetype i = 0; i < totals.size(); ++i) {
        const Json* t = totals[i];
        const Path path(Root, "total", i);
        if (hasCode(object(t, "category", path), category, path))
            return money(t, "amount", path);
    }
    return std::nullopt;
}

bool EobReader::read(SourceClaim& s, QString& why) {
    if (text(member(eob_, "status")) == "entered-in-error") {
        why = QStringLiteral("the explanation of benefit is marked entered-in-error");
        return false;
    }
    // STU3 (Blue Button's version 1) wrote the totals and the outcome in
    // fields R4 does not have.
    const bool stu3 = member(eob_, "totalCost") || member(eob_, "totalBenefit") ||
                      isObject(member(eob_, "outcome"));

    // The claim date: the earliest day of service of the items, else the
    // start of the billable period.
    const Elements items(array(eob_, "item", Root));
    QDate claimDate;
    Money itemsSubmitted = 0;
    bool anySubmitted = false, deniedReason = false;
    QString service, denialText;
    // The words of a reason for denial: its text, else the display or the
    // code of its first coding.
    const auto reasonOf = [](const Json* reason) {
        QString t = qstring(text(member(reason, "text"))).simplified();
        const Elements codings(member(reason, "coding"));
        const Json* coding = codings.isEmpty() ? nullptr : codings[0];
        if (t.isEmpty())
            t = qstring(text(member(coding, "display"))).simplified();
        const QString code = qstring(text(member(coding, "code"))).trimmed();
        if (t.isEmpty() && !code.isEmpty())
            t = QStringLiteral("reason code ") + code;
        return t;
    };
    for (qsizetype i = 0; i < items.size(); ++i) {
        const Json* item = items[i];
        const Path path(Root, "item", i);
        std::optional<QDate> d = date(item, "servicedDate", path);
        if (!d)
            d = date(object(item, "servicedPeriod", path), "start", Path(path, "servicedPeriod"));
        if (d && (!claimDate.isValid() || *d < claimDate))
            claimDate = *d;
        const Elements adjudications(array(item, "adjudication", path));
        for (qsizetype a = 0; a < adjudications.size(); ++a) {
            const Json* adj = adjudications[a];
            const Path ap(path, "adjudication", a);
            const Json* category = object(adj, "category", ap);
            if (hasCode(category, "submitted", ap)) {
                if (const auto m = money(adj, "amount", ap)) {
                    itemsSubmitted += *m;
                    anySubmitted = true;
                }
            }
            if (hasCode(category, "denialreason", ap) ||
                hasCode(object(adj, "reason", ap), "denied", ap)) {
                deniedReason = true;
                if (denialText.isEmpty())
                    denialText = reasonOf(object(adj, "reason", ap));
            }
        }
        if (service.isEmpty()) {
            const Json* codeable = object(item, "productOrService", path);
            if (emptyObject(codeable))
                codeable = object(item, "service", path);
            service = qstring(string(codeable, "text", Path(path, "productOrService")));
            const Elements codings(member(codeable, "coding"));
            if (service.isEmpty() && !codings.isEmpty())
                service = qstring(text(member(codings[0], "display")));
        }
    }
    if (!claimDate.isValid())
        if (const auto d =
                date(object(eob_, "billablePeriod", Root), "start", Path(Root, "billablePeriod")))
            claimDate = *d;
    for (const Json& a : Elements(array(eob_, "adjudication", Root))) {
        const Json* category = member(&a, "category");
        if (hasCode(isObject(category) ? category : nullptr, "denialreason",
                    Path(Root, "adjudication"))) {
            deniedReason = true;
            if (denialText.isEmpty()) {
                const Json* reason = member(&a, "reason");
                denialText = reasonOf(isObject(reason) ? reason : nullptr);
            }
        }
    }

    // The provider: the resource referred to, its display, the performing
    // member of the care team, else the provider's NPI.
    const Json* provider = object(eob_, "provider", Root);
    const Json* providerResource = resolve(provider, Path(Root, "provider"));
    QString providerName = nameOf(providerResource, Path(Root, "provider"));
    if (providerName.isEmpty())
        providerName = qstring(string(provider, "display", Path(Root, "provider"))).simplified();
    if (providerName.isEmpty()) {
        const Json* org = object(eob_, "organization", Root);
        providerName = nameOf(resolve(org, Path(Root, "organization")), Path(Root, "organization"));
        if (providerName.isEmpty())
            providerName = qstring(string(org, "display", Path(Root, "organization"))).simplified();
    }
    if (providerName.isEmpty()) {
        const Elements team(array(eob_, "careTeam", Root));
        for (qsizetype i = 0; i < team.size() && providerName.isEmpty(); ++i) {
            const Json* teamMember = team[i];
            const Path path(Root, "careTeam", i);
            const Json* role = object(teamMember, "role", path);
            if (!hasCode(role, "performing", path) && !hasCode(role, "rendering", path) &&
                !hasCode(role, "primary", path))
                continue;
            const Json* ref = object(teamMember, "provider", path);
            providerName = nameOf(resolve(ref, Path(path, "provider")), path);
            if (providerName.isEmpty())
                providerName = qstring(string(ref, "display", Path(path, "provider")));
        }
    }
    if (providerName.isEmpty())
        providerName = npiOf(provider, Path(Root, "provider"));
    if (providerName.isEmpty())
        providerName = npiOf(providerResource, Path(Root, "provider"));

    // The cost: the submitted total, else the items' submitted amounts.
    std::optional<Money> cost = total("submitted");
    if (!cost && anySubmitted)
        cost = itemsSubmitted;

    // The insurer's amount: the payment, else the benefit, else what it
    // paid the provider and the patient.
    const Json* payment = object(eob_, "payment", Root);
    std::optional<Money> amount = money(payment, "amount", Path(Root, "payment"));
    if (!amount)
        amount = total("benefit");
    if (!amount) {
        const auto toProvider = total("paidtoprovider");
        const auto toPatient = total("paidtopatient");
        if (toProvider || toPatient)
            amount = toProvider.value_or(0) + toPatient.value_or(0);
    }

    // The insurer's claim number: the identifier of type "uc".
    QString number;
    const Elements ids(array(eob_, "identifier", Root));
    for (qsizetype i = 0; i < ids.size() && number.isEmpty(); ++i) {
        const Json* id = ids[i];
        const Path path(Root, "identifier", i);
        if (hasCode(object(id, "type", path), "uc", path))
            number = qstring(string(id, "value", path)).trimmed();
    }

    // Sent: the day the insurer received the claim; returned: the payment
    // date, else the day the EOB was made when that is not before the claim.
    QDate received;
    const Elements info(array(eob_, "supportingInfo", Root));
    for (qsizetype i = 0; i < info.size(); ++i) {
        const Json* si = info[i];
        const Path path(Root, "supportingInfo", i);
        if (!hasCode(object(si, "category", path), "clmrecvddate", path))
            continue;
        if (const auto d = date(si, "timingDate", path))
            received = *d;
    }
    QDate returned;
    if (const auto d = date(payment, "date", Path(Root, "payment")))
        returned = *d;
    const std::optional<QDate> created = date(eob_, "created", Root);

    // A denial: an outcome of error, or a reason for denial with nothing paid.
    const Json* outcome = member(eob_, "outcome");
    const bool outcomeError = isObject(outcome) ? hasCode(outcome, "error", Path(Root, "outcome"))
                                                : text(outcome) == "error";
    const bool denied = outcomeError || (deniedReason && amount.value_or(0) == 0);

    const Json* patientRef = object(eob_, "patient", Root);
    QString patient = humanName(resolve(patientRef, Path(Root, "patient")), Path(Root, "patient"));
    if (patient.isEmpty())
        patient = qstring(string(patientRef, "display", Path(Root, "patient"))).simplified();
    if (!problem_.isEmpty()) {
        why = problem_;
        return false;
    }
    if (!claimDate.isValid()) {
        why = QStringLiteral("no date: neither a day of service nor a billable period");
        return false;
    }
    if (stu3 && !cost && member(eob_, "totalCost")) {
        why = QStringLiteral("a FHIR STU3 resource: its cost is only in totalCost, which this "
                             "version (FHIR R4) does not read");
        return false;
    }
    for (auto [what, m] :
         {std::pair{"the cost", cost}, std::pair{"the insurer's amount", amount}}) {
        if (!m)
            continue;
        const QString p = amountProblem(*m);
        if (!p.isEmpty()) {
            why = QStringLiteral("%1 %2 %3").arg(QLatin1String(what), FormatAmount(*m), p);
            return false;
        }
    }

    s.patient = patient;
    s.date = claimDate;
    s.provider = providerName;
    s.notes = service.simplified();
    s.cost = cost.value_or(0);
    s.amount = amount.value_or(0);
    s.hasAmount = amount.has_value() || denied;
    s.claimNumber = number;
    s.sent = received.isValid() ? received : claimDate;
    s.returned = returned.isValid()                   ? returned
                 : (created && *created >= claimDate) ? *created
                                                      : QDate();
    s.denied = denied;
    s.status = denied ? QStringLiteral("denied") : QString();
    if (denied) {
        s.denialReason = denialText;
        if (s.denialReason.isEmpty())
            s.denialReason = qstring(string(eob_, "disposition", Root)).simplified();
        s.denialReason.truncate(MaxDenialReasonLength);
    }
    return true;
}

// The resources of the file, in order, with where each is.
struct Located {
    const Json* resource;
    QString where;
};

void collect(const Json* top, const QString& where, std::vector<Located>& eobs, Index& index,
             QStringList& notes, QStringList& others) {
    const std::string_view type = text(member(top, "resourceType"));
    if (type == "Bundle") {
        const Elements entries(member(top, "entry"));
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const Json* e = entries[i];
            const Json* r = member(e, "resource");
            if (!isObject(r))
                r = nullptr;
            const QString w = QStringLiteral("entry %1").arg(i + 1);
            addToIndex(index, r, text(member(e, "fullUrl")));
            const std::string_view entryType = text(member(r, "resourceType"));
            if (entryType == "ExplanationOfBenefit")
                eobs.push_back({r, where.isEmpty() ? w : where + QLatin1String(", ") + w});
            else if (entryType == "Bundle")
                collect(r, where.isEmpty() ? w : where + QLatin1String(", ") + w, eobs, index,
                        notes, others);
            else
                others << qstring(entryType);
        }
        for (const Json& l : Elements(member(top, "link")))
            if (text(member(&l, "relation")) == "next") {
                const QString note =
                    QStringLiteral("The file is one page of a search result: more pages exist "
                                   "(%1). Import them too.")
                        .arg(qstring(text(member(&l, "url"))));
                if (!notes.contains(note))
                    notes << note;
            }
        return;
    }
    // Explanations of benefit are not referred to by the others.
    if (type == "ExplanationOfBenefit") {
        eobs.push_back({top, where.isEmpty() ? QStringLiteral("the resource") : where});
    } else {
        addToIndex(index, top, {});
        others << (type.empty() ? QStringLiteral("no resourceType") : qstring(type));
    }
}

// The claim of one explanation of benefit, or its refusal.
void readEob(const Json* eob, const QString& where, const Index& index, const QDate& today,
             ReadResult& out) {
    SourceClaim s;
    QString why;
    const QString id = qstring(text(member(eob, "id")));
    s.where = id.isEmpty() ? where : QStringLiteral("%1 (%2)").arg(where, id);
    EobReader reader(eob, index, today);
    if (reader.read(s, why))
        out.claims.push_back(s);
    else
        out.refused.push_back({s.where, why});
}

// What one line of an NDJSON file gave: the claim of an explanation of
// benefit or its refusal, another resource (read again in order), or the
// line's error.
struct LineResult {
    enum Kind { Eob, Other } kind = Other;
    bool accepted = false;
    SourceClaim claim;
    Refusal refusal;
    QString error;
};

QString lineError(const QByteArray& bytes, qsizetype start, qsizetype end, int number,
                  const QJsonParseError& pe, bool parsed) {
    return !parsed ? QStringLiteral("%1: %2").arg(
                         lineAndColumn(bytes.mid(start, end - start), pe.offset, number),
                         pe.errorString())
                   : QStringLiteral("line %1: not a FHIR resource").arg(number);
}

// A reader of lines one after the other, whose values last until the next
// line's: one for each thread.
class LineParser {
  public:
    LineParser()
        : buffer_(std::make_unique<char[]>(BufferSize)), pool_(buffer_.get(), BufferSize) {}

    // The line's object, else nullptr and `error` set.
    const Json* parse(const QByteArray& bytes, qsizetype start, qsizetype end, int number,
                      QString& error) {
        root_.SetNull();
        pool_.Clear();
        QJsonParseError pe;
        const bool parsed = json_.parse(bytes.constData() + start, end - start, pool_, root_, pe);
        if (!parsed || !root_.IsObject()) {
            error = lineError(bytes, start, end, number, pe, parsed);
            return nullptr;
        }
        return &root_;
    }

  private:
    // Enough for the values of a long line without asking for more.
    static constexpr size_t BufferSize = 64 * 1024;
    std::unique_ptr<char[]> buffer_;
    Pool pool_;
    JsonReader json_;
    Json root_;
};

void readLine(LineParser& parser, const QByteArray& bytes, qsizetype start, qsizetype end,
              int number, const Index& index, const QDate& today, LineResult& out) {
    const Json* r = parser.parse(bytes, start, end, number, out.error);
    if (!r || text(member(r, "resourceType")) != "ExplanationOfBenefit")
        return;
    out.kind = LineResult::Eob;
    ReadResult one;
    readEob(r, QStringLiteral("line %1").arg(number), index, today, one);
    out.accepted = !one.claims.empty();
    if (out.accepted)
        out.claim = std::move(one.claims.front());
    else
        out.refusal = std::move(one.refused.front());
}

// The processors this run may use (its affinity), at least one.
int usableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return 1;
    return qMax(1, CPU_COUNT(&set));
}

// Calls read(parser, i) for every i below n, on up to four threads of
// consecutive lines each (on this thread alone for a few lines), each with
// its own parser.
template <typename Read> void readLines(size_t n, const Read& read) {
    constexpr size_t LinesPerThread = 256;
    const size_t threads =
        qBound<size_t>(1, n / LinesPerThread, qMin<size_t>(size_t(usableProcessors()), 4));
    const auto range = [&](size_t t) {
        LineParser parser;
        for (size_t i = n * t / threads, to = n * (t + 1) / threads; i < to; ++i)
            read(parser, i);
    };
    // The runs no thread could be started for are read here too.
    std::vector<std::thread> running;
    std::vector<size_t> here{0};
    running.reserve(threads - 1);
    for (size_t t = 1; t < threads; ++t) {
        try {
            running.emplace_back(range, t);
        } catch (const std::system_error&) {
            here.push_back(t);
        }
    }
    for (size_t t : here)
        range(t);
    for (std::thread& t : running)
        t.join();
}

// A file error: nothing of the file is kept.
ReadResult failed(ReadResult& out) {
    out.claims.clear();
    out.refused.clear();
    out.notes.clear();
    return out;
}

} // namespace

bool looksLikeJson(const QByteArray& bytes) {
    qsizetype i = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < bytes.size() &&
           (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n'))
        ++i;
    return i < bytes.size() && (bytes[i] == '{' || bytes[i] == '[');
}

ReadResult fhirClaims(const QByteArray& input, const QDate& today) {
    ReadResult out;
    const QByteArray bytes = input.startsWith("\xEF\xBB\xBF") ? input.mid(3) : input;
    std::vector<Located> eobs;
    Index index;
    QStringList others;
    // The values of the file, or of the lines the index refers to.
    Pool pool;
    JsonReader json;

    Json doc;
    QJsonParseError pe;
    if (json.parse(bytes.constData(), bytes.size(), pool, doc, pe)) {
        if (doc.IsObject()) {
            collect(&doc, {}, eobs, index, out.notes, others);
        } else {
            const Elements a(&doc);
            for (qsizetype i = 0; i < a.size(); ++i)
                collect(isObject(a[i]) ? a[i] : nullptr, QStringLiteral("item %1").arg(i + 1), eobs,
                        index, out.notes, others);
        }
    } else {
        // NDJSON: one resource a line, when the first line is one whole.
        const qsizetype firstEnd = bytes.indexOf('\n');
        LineParser lines;
        QString firstError;
        const bool ndjson = firstEnd > 0 && lines.parse(bytes, 0, firstEnd, 1, firstError);
        if (!ndjson) {
            out.error =
                QStringLiteral("%1: %2").arg(lineAndColumn(bytes, pe.offset), pe.errorString());
            return out;
        }
        // Two passes, so that a reference finds its resource wherever its
        // line is: first the lines that cannot be explanations of benefit
        // (the resources they refer to), then the others, each read and let
        // go at once rather than all held.
        struct Line {
            qsizetype start, end;
            int number;
        };
        std::vector<Line> later;
        // The values of the lines the index may refer to, kept to the end.
        std::deque<Json> kept;
        const auto keep = [&](const Line& l) -> const Json* {
            QJsonParseError le;
            Json& root = kept.emplace_back();
            const bool parsed =
                json.parse(bytes.constData() + l.start, l.end - l.start, pool, root, le);
            if (!parsed || !root.IsObject()) {
                out.error = lineError(bytes, l.start, l.end, l.number, le, parsed);
                return nullptr;
            }
            return &root;
        };
        int number = 1;
        for (qsizetype start = 0; start < bytes.size(); ++number) {
            qsizetype end = bytes.indexOf('\n', start);
            if (end < 0)
                end = bytes.size();
            const Line l{start, end, number};
            start = end + 1;
            if (QByteArrayView(bytes.constData() + l.start, l.end - l.start).trimmed().isEmpty())
                continue;
            if (QByteArrayView(bytes.constData() + l.start, l.end - l.start)
                    .contains("ExplanationOfBenefit")) {
                later.push_back(l);
                continue;
            }
            const Json* r = keep(l);
            if (!r)
                return failed(out);
            collect(r, QStringLiteral("line %1").arg(l.number), eobs, index, out.notes, others);
        }
        // The explanations of benefit are read on several threads, each line
        // on its own against the resources of the first pass; the results
        // are taken in line order.  A line that is no explanation of benefit
        // itself (a Bundle naming one) is read again here in order, and may
        // add to the resources the lines after it refer to: those lines are
        // then read again here too, against the resources as they are by
        // then, as a reading in order would.
        std::vector<LineResult> results(later.size());
        readLines(later.size(), [&](LineParser& parser, size_t i) {
            readLine(parser, bytes, later[i].start, later[i].end, later[i].number, index, today,
                     results[i]);
        });
        out.claims.reserve(later.size());
        bool anyEob = !eobs.empty();
        bool indexGrown = false;
        for (size_t i = 0; i < later.size(); ++i) {
            LineResult& r = results[i];
            if (!r.error.isEmpty()) {
                out.error = r.error;
                return failed(out);
            }
            const auto where = [&] { return QStringLiteral("line %1").arg(later[i].number); };
            if (r.kind == LineResult::Eob) {
                anyEob = true;
                if (indexGrown) {
                    const Json* o = lines.parse(bytes, later[i].start, later[i].end,
                                                later[i].number, out.error);
                    if (!o)
                        return failed(out);
                    readEob(o, where(), index, today, out);
                } else if (r.accepted) {
                    out.claims.push_back(std::move(r.claim));
                } else {
                    out.refused.push_back(std::move(r.refusal));
                }
            } else {
                const Json* o = keep(later[i]);
                if (!o)
                    return failed(out);
                collect(o, where(), eobs, index, out.notes, others);
                indexGrown = true;
            }
            r = LineResult();
        }
        if (anyEob && eobs.empty())
            return out;
    }

    if (eobs.empty()) {
        others.removeDuplicates();
        out.error = others.isEmpty()
                        ? QStringLiteral("the file holds no FHIR resource")
                        : QStringLiteral("the file holds no ExplanationOfBenefit (it holds: %1)")
                              .arg(others.join(QStringLiteral(", ")));
        return out;
    }
    for (const Located& l : eobs)
        readEob(l.resource, l.where, index, today, out);
    return out;
}

} // namespace vx::import
