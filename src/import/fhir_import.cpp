#include "import/fhir_import.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

#include <sched.h>

#include <cmath>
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

// The resources a reference can name: "Type/id" and each entry's fullUrl.
using Index = QHash<QString, QJsonObject>;

void addToIndex(Index& index, const QJsonObject& r, const QString& fullUrl) {
    const QString type = r.value(QLatin1String("resourceType")).toString();
    const QString id = r.value(QLatin1String("id")).toString();
    if (!type.isEmpty() && !id.isEmpty())
        index.insert(type + QLatin1Char('/') + id, r);
    if (!fullUrl.isEmpty())
        index.insert(fullUrl, r);
}

// Reads one ExplanationOfBenefit.  The first value of the wrong JSON type
// makes the resource's refusal; the rules of which field gives what are in
// the order the household's claim takes them.
class EobReader {
  public:
    EobReader(const QJsonObject& eob, const Index& index, const QDate& today)
        : eob_(eob), index_(index), today_(today) {}

    // The claim, or the reason there is none.
    bool read(SourceClaim& s, QString& why);

  private:
    QJsonObject object(const QJsonObject& o, const char* key, const Path& path);
    QJsonArray array(const QJsonObject& o, const char* key, const Path& path);
    QString string(const QJsonObject& o, const char* key, const Path& path);
    // A Money's value; nothing when absent.
    std::optional<Money> money(const QJsonObject& moneyParent, const char* key, const Path& path);
    std::optional<QDate> date(const QJsonObject& o, const char* key, const Path& path);
    bool hasCode(const QJsonObject& codeable, const QString& code, const Path& path);
    QJsonObject resolve(const QJsonObject& reference, const Path& path);
    QString humanName(const QJsonObject& resource, const Path& path);
    QString nameOf(const QJsonObject& resource, const Path& path);
    // The total of a category, nothing when the EOB gives none.
    std::optional<Money> total(const QString& category);
    QString npiOf(const QJsonObject& resourceOrReference, const Path& path);
    void typeError(const QString& path, const char* wanted) {
        if (problem_.isEmpty())
            problem_ = QStringLiteral("%1 is not %2").arg(path, QLatin1String(wanted));
    }

    const QJsonObject& eob_;
    const Index& index_;
    QDate today_;
    QString problem_;
};

QJsonObject EobReader::object(const QJsonObject& o, const char* key, const Path& path) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return {};
    if (!v.isObject())
        typeError(at(path, key), "an object");
    return v.toObject();
}

QJsonArray EobReader::array(const QJsonObject& o, const char* key, const Path& path) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return {};
    if (!v.isArray())
        typeError(at(path, key), "an array");
    return v.toArray();
}

QString EobReader::string(const QJsonObject& o, const char* key, const Path& path) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return {};
    if (!v.isString())
        typeError(at(path, key), "a string");
    return v.toString();
}

std::optional<Money> EobReader::money(const QJsonObject& parent, const char* key,
                                      const Path& path) {
    const QJsonObject m = object(parent, key, path);
    const QJsonValue v = m.value(QLatin1String("value"));
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isDouble()) {
        typeError(Path(Path(path, key), "value").text(), "a number");
        return std::nullopt;
    }
    const double d = v.toDouble();
    if (!std::isfinite(d) || std::fabs(d) > 1e12) {
        typeError(Path(Path(path, key), "value").text(), "an amount");
        return std::nullopt;
    }
    // Ten-thousandths, half away from zero, as typed amounts are kept.
    return Money(std::llround(d * double(MoneyScale)));
}

std::optional<QDate> EobReader::date(const QJsonObject& o, const char* key, const Path& path) {
    const QString t = string(o, key, path);
    if (t.isEmpty())
        return std::nullopt;
    const auto d = importDate(t, today_);
    if (!d && problem_.isEmpty())
        problem_ = QStringLiteral("%1 \"%2\" is not a date").arg(at(path, key), t);
    return d;
}

bool EobReader::hasCode(const QJsonObject& codeable, const QString& code, const Path& path) {
    const QJsonArray codings = array(codeable, "coding", path);
    for (const QJsonValue& c : codings)
        if (c.toObject().value(QLatin1String("code")).toString() == code)
            return true;
    return false;
}

QJsonObject EobReader::resolve(const QJsonObject& reference, const Path& path) {
    const QString ref = string(reference, "reference", path);
    if (ref.isEmpty())
        return {};
    if (ref.startsWith(QLatin1Char('#'))) {
        const QJsonArray contained = array(eob_, "contained", Root);
        for (const QJsonValue& c : contained)
            if (c.toObject().value(QLatin1String("id")).toString() == ref.mid(1))
                return c.toObject();
        return {};
    }
    if (const auto it = index_.constFind(ref); it != index_.cend())
        return it.value();
    // An absolute or versioned reference: its "Type/id".
    QStringList parts = ref.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const qsizetype history = parts.indexOf(QStringLiteral("_history"));
    if (history >= 0)
        parts = parts.mid(0, history);
    if (parts.size() >= 2) {
        const auto it = index_.constFind(parts[parts.size() - 2] + QLatin1Char('/') + parts.last());
        if (it != index_.cend())
            return it.value();
    }
    return {};
}

QString EobReader::humanName(const QJsonObject& resource, const Path& path) {
    const QJsonArray names = array(resource, "name", path);
    QJsonObject chosen;
    for (const QJsonValue& n : names) {
        const QJsonObject o = n.toObject();
        if (chosen.isEmpty() ||
            o.value(QLatin1String("use")).toString() == QLatin1String("official"))
            chosen = o;
        if (o.value(QLatin1String("use")).toString() == QLatin1String("official"))
            break;
    }
    const QString text = string(chosen, "text", Path(path, "name")).simplified();
    if (!text.isEmpty())
        return text;
    QStringList parts;
    for (const QJsonValue& g : array(chosen, "given", Path(path, "name")))
        parts << g.toString();
    const QJsonValue family = chosen.value(QLatin1String("family"));
    // STU3 has an array of family names where R4 has one.
    if (family.isArray())
        for (const QJsonValue& f : family.toArray())
            parts << f.toString();
    else
        parts << family.toString();
    return parts.join(QLatin1Char(' ')).simplified();
}

QString EobReader::nameOf(const QJsonObject& resource, const Path& path) {
    const QJsonValue name = resource.value(QLatin1String("name"));
    if (name.isString())
        return name.toString().simplified();
    return humanName(resource, path);
}

QString EobReader::npiOf(const QJsonObject& o, const Path& path) {
    const QJsonValue idv = o.value(QLatin1String("identifier"));
    const QJsonArray ids = idv.isArray() ? idv.toArray() : QJsonArray{idv};
    for (const QJsonValue& v : ids) {
        const QJsonObject id = v.toObject();
        const QString system = id.value(QLatin1String("system")).toString();
        const QString value = string(id, "value", Path(path, "identifier"));
        if (!value.isEmpty() && (system.endsWith(QLatin1String("us-npi")) || ids.size() == 1))
            return QStringLiteral("NPI ") + value.trimmed();
    }
    return {};
}

std::optional<Money> EobReader::total(const QString& category) {
    const QJsonArray totals = array(eob_, "total", Root);
    for (qsizetype i = 0; i < totals.size(); ++i) {
        const QJsonObject t = totals[i].toObject();
        const Path path(Root, "total", i);
        if (hasCode(object(t, "category", path), category, path))
            return money(t, "amount", path);
    }
    return std::nullopt;
}

bool EobReader::read(SourceClaim& s, QString& why) {
    if (eob_.value(QLatin1String("status")).toString() == QLatin1String("entered-in-error")) {
        why = QStringLiteral("the explanation of benefit is marked entered-in-error");
        return false;
    }
    // STU3 (Blue Button's version 1) wrote the totals and the outcome in
    // fields R4 does not have.
    const bool stu3 = eob_.contains(QLatin1String("totalCost")) ||
                      eob_.contains(QLatin1String("totalBenefit")) ||
                      eob_.value(QLatin1String("outcome")).isObject();

    // The claim date: the earliest day of service of the items, else the
    // start of the billable period.
    const QJsonArray items = array(eob_, "item", Root);
    QDate claimDate;
    Money itemsSubmitted = 0;
    bool anySubmitted = false, deniedReason = false;
    QString service, denialText;
    // The words of a reason for denial: its text, else the display or the
    // code of its first coding.
    const auto reasonOf = [](const QJsonObject& reason) {
        QString t = reason.value(QLatin1String("text")).toString().simplified();
        const QJsonObject coding = reason.value(QLatin1String("coding")).toArray().at(0).toObject();
        if (t.isEmpty())
            t = coding.value(QLatin1String("display")).toString().simplified();
        if (t.isEmpty() && !coding.value(QLatin1String("code")).toString().trimmed().isEmpty())
            t = QStringLiteral("reason code ") +
                coding.value(QLatin1String("code")).toString().trimmed();
        return t;
    };
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QJsonObject item = items[i].toObject();
        const Path path(Root, "item", i);
        std::optional<QDate> d = date(item, "servicedDate", path);
        if (!d)
            d = date(object(item, "servicedPeriod", path), "start", Path(path, "servicedPeriod"));
        if (d && (!claimDate.isValid() || *d < claimDate))
            claimDate = *d;
        const QJsonArray adjudications = array(item, "adjudication", path);
        for (qsizetype a = 0; a < adjudications.size(); ++a) {
            const QJsonObject adj = adjudications[a].toObject();
            const Path ap(path, "adjudication", a);
            const QJsonObject category = object(adj, "category", ap);
            if (hasCode(category, QStringLiteral("submitted"), ap)) {
                if (const auto m = money(adj, "amount", ap)) {
                    itemsSubmitted += *m;
                    anySubmitted = true;
                }
            }
            if (hasCode(category, QStringLiteral("denialreason"), ap) ||
                hasCode(object(adj, "reason", ap), QStringLiteral("denied"), ap)) {
                deniedReason = true;
                if (denialText.isEmpty())
                    denialText = reasonOf(object(adj, "reason", ap));
            }
        }
        if (service.isEmpty()) {
            QJsonObject codeable = object(item, "productOrService", path);
            if (codeable.isEmpty())
                codeable = object(item, "service", path);
            service = string(codeable, "text", Path(path, "productOrService"));
            const QJsonArray codings = codeable.value(QLatin1String("coding")).toArray();
            if (service.isEmpty() && !codings.isEmpty())
                service = codings[0].toObject().value(QLatin1String("display")).toString();
        }
    }
    if (!claimDate.isValid())
        if (const auto d =
                date(object(eob_, "billablePeriod", Root), "start", Path(Root, "billablePeriod")))
            claimDate = *d;
    for (const QJsonValue& a : array(eob_, "adjudication", Root))
        if (hasCode(a.toObject().value(QLatin1String("category")).toObject(),
                    QStringLiteral("denialreason"), Path(Root, "adjudication"))) {
            deniedReason = true;
            if (denialText.isEmpty())
                denialText = reasonOf(a.toObject().value(QLatin1String("reason")).toObject());
        }

    // The provider: the resource referred to, its display, the performing
    // member of the care team, else the provider's NPI.
    const QJsonObject provider = object(eob_, "provider", Root);
    const QJsonObject providerResource = resolve(provider, Path(Root, "provider"));
    QString providerName = nameOf(providerResource, Path(Root, "provider"));
    if (providerName.isEmpty())
        providerName = string(provider, "display", Path(Root, "provider")).simplified();
    if (providerName.isEmpty()) {
        const QJsonObject org = object(eob_, "organization", Root);
        providerName = nameOf(resolve(org, Path(Root, "organization")), Path(Root, "organization"));
        if (providerName.isEmpty())
            providerName = string(org, "display", Path(Root, "organization")).simplified();
    }
    if (providerName.isEmpty()) {
        const QJsonArray team = array(eob_, "careTeam", Root);
        for (qsizetype i = 0; i < team.size() && providerName.isEmpty(); ++i) {
            const QJsonObject member = team[i].toObject();
            const Path path(Root, "careTeam", i);
            const QJsonObject role = object(member, "role", path);
            if (!hasCode(role, QStringLiteral("performing"), path) &&
                !hasCode(role, QStringLiteral("rendering"), path) &&
                !hasCode(role, QStringLiteral("primary"), path))
                continue;
            const QJsonObject ref = object(member, "provider", path);
            providerName = nameOf(resolve(ref, Path(path, "provider")), path);
            if (providerName.isEmpty())
                providerName = string(ref, "display", Path(path, "provider"));
        }
    }
    if (providerName.isEmpty())
        providerName = npiOf(provider, Path(Root, "provider"));
    if (providerName.isEmpty())
        providerName = npiOf(providerResource, Path(Root, "provider"));

    // The cost: the submitted total, else the items' submitted amounts.
    std::optional<Money> cost = total(QStringLiteral("submitted"));
    if (!cost && anySubmitted)
        cost = itemsSubmitted;

    // The insurer's amount: the payment, else the benefit, else what it
    // paid the provider and the patient.
    const QJsonObject payment = object(eob_, "payment", Root);
    std::optional<Money> amount = money(payment, "amount", Path(Root, "payment"));
    if (!amount)
        amount = total(QStringLiteral("benefit"));
    if (!amount) {
        const auto toProvider = total(QStringLiteral("paidtoprovider"));
        const auto toPatient = total(QStringLiteral("paidtopatient"));
        if (toProvider || toPatient)
            amount = toProvider.value_or(0) + toPatient.value_or(0);
    }

    // The insurer's claim number: the identifier of type "uc".
    QString number;
    const QJsonArray ids = array(eob_, "identifier", Root);
    for (qsizetype i = 0; i < ids.size() && number.isEmpty(); ++i) {
        const QJsonObject id = ids[i].toObject();
        const Path path(Root, "identifier", i);
        if (hasCode(object(id, "type", path), QStringLiteral("uc"), path))
            number = string(id, "value", path).trimmed();
    }

    // Sent: the day the insurer received the claim; returned: the payment
    // date, else the day the EOB was made when that is not before the claim.
    QDate received;
    const QJsonArray info = array(eob_, "supportingInfo", Root);
    for (qsizetype i = 0; i < info.size(); ++i) {
        const QJsonObject si = info[i].toObject();
        const Path path(Root, "supportingInfo", i);
        if (!hasCode(object(si, "category", path), QStringLiteral("clmrecvddate"), path))
            continue;
        if (const auto d = date(si, "timingDate", path))
            received = *d;
    }
    QDate returned;
    if (const auto d = date(payment, "date", Path(Root, "payment")))
        returned = *d;
    const std::optional<QDate> created = date(eob_, "created", Root);

    // A denial: an outcome of error, or a reason for denial with nothing paid.
    const QJsonValue outcome = eob_.value(QLatin1String("outcome"));
    const bool outcomeError =
        outcome.isObject()
            ? hasCode(outcome.toObject(), QStringLiteral("error"), Path(Root, "outcome"))
            : outcome.toString() == QLatin1String("error");
    const bool denied = outcomeError || (deniedReason && amount.value_or(0) == 0);

    const QJsonObject patientRef = object(eob_, "patient", Root);
    QString patient = humanName(resolve(patientRef, Path(Root, "patient")), Path(Root, "patient"));
    if (patient.isEmpty())
        patient = string(patientRef, "display", Path(Root, "patient")).simplified();

    if (!problem_.isEmpty()) {
        why = problem_;
        return false;
    }
    if (!claimDate.isValid()) {
        why = QStringLiteral("no date: neither a day of service nor a billable period");
        return false;
    }
    if (stu3 && !cost && eob_.contains(QLatin1String("totalCost"))) {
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
            s.denialReason = string(eob_, "disposition", Root).simplified();
        s.denialReason.truncate(MaxDenialReasonLength);
    }
    return true;
}

// The resources of the file, in order, with where each is.
struct Located {
    QJsonObject resource;
    QString where;
};

void collect(const QJsonObject& top, const QString& where, std::vector<Located>& eobs, Index& index,
             QStringList& notes, QStringList& others) {
    const QString type = top.value(QLatin1String("resourceType")).toString();
    if (type == QLatin1String("Bundle")) {
        const QJsonArray entries = top.value(QLatin1String("entry")).toArray();
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const QJsonObject e = entries[i].toObject();
            const QJsonObject r = e.value(QLatin1String("resource")).toObject();
            const QString w = QStringLiteral("entry %1").arg(i + 1);
            addToIndex(index, r, e.value(QLatin1String("fullUrl")).toString());
            if (r.value(QLatin1String("resourceType")).toString() ==
                QLatin1String("ExplanationOfBenefit"))
                eobs.push_back({r, where.isEmpty() ? w : where + QLatin1String(", ") + w});
            else if (r.value(QLatin1String("resourceType")).toString() == QLatin1String("Bundle"))
                collect(r, where.isEmpty() ? w : where + QLatin1String(", ") + w, eobs, index,
                        notes, others);
            else
                others << r.value(QLatin1String("resourceType")).toString();
        }
        for (const QJsonValue& l : top.value(QLatin1String("link")).toArray())
            if (l.toObject().value(QLatin1String("relation")).toString() == QLatin1String("next")) {
                const QString note =
                    QStringLiteral("The file is one page of a search result: more pages exist "
                                   "(%1). Import them too.")
                        .arg(l.toObject().value(QLatin1String("url")).toString());
                if (!notes.contains(note))
                    notes << note;
            }
        return;
    }
    // Explanations of benefit are not referred to by the others.
    if (type == QLatin1String("ExplanationOfBenefit")) {
        eobs.push_back({top, where.isEmpty() ? QStringLiteral("the resource") : where});
    } else {
        addToIndex(index, top, {});
        others << (type.isEmpty() ? QStringLiteral("no resourceType") : type);
    }
}

// The claim of one explanation of benefit, or its refusal.
void readEob(const QJsonObject& eob, const QString& where, const Index& index, const QDate& today,
             ReadResult& out) {
    SourceClaim s;
    QString why;
    const QString id = eob.value(QLatin1String("id")).toString();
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

void readLine(const QByteArray& bytes, qsizetype start, qsizetype end, int number,
              const Index& index, const QDate& today, LineResult& out) {
    QJsonParseError pe;
    const QJsonDocument d = QJsonDocument::fromJson(
        QByteArray::fromRawData(bytes.constData() + start, end - start), &pe);
    const bool parsed = pe.error == QJsonParseError::NoError;
    if (!parsed || !d.isObject()) {
        out.error = lineError(bytes, start, end, number, pe, parsed);
        return;
    }
    const QJsonObject r = d.object();
    if (r.value(QLatin1String("resourceType")).toString() != QLatin1String("ExplanationOfBenefit"))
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

// Calls read(i) for every i below n, on up to four threads of consecutive
// lines each (on this thread alone for a few lines).
template <typename Read> void readLines(size_t n, const Read& read) {
    constexpr size_t LinesPerThread = 256;
    const size_t threads =
        qBound<size_t>(1, n / LinesPerThread, qMin<size_t>(size_t(usableProcessors()), 4));
    const auto range = [&](size_t t) {
        for (size_t i = n * t / threads, to = n * (t + 1) / threads; i < to; ++i)
            read(i);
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

    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &pe);
    if (pe.error == QJsonParseError::NoError) {
        if (doc.isObject()) {
            collect(doc.object(), {}, eobs, index, out.notes, others);
        } else {
            const QJsonArray a = doc.array();
            for (qsizetype i = 0; i < a.size(); ++i)
                collect(a[i].toObject(), QStringLiteral("item %1").arg(i + 1), eobs, index,
                        out.notes, others);
        }
    } else {
        // NDJSON: one resource a line, when the first line is one whole.
        const qsizetype firstEnd = bytes.indexOf('\n');
        QJsonParseError first;
        const bool ndjson =
            firstEnd > 0 && QJsonDocument::fromJson(bytes.left(firstEnd), &first).isObject();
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
        const auto parse = [&](const Line& l, QJsonObject& object) {
            QJsonParseError le;
            const QJsonDocument d = QJsonDocument::fromJson(
                QByteArray::fromRawData(bytes.constData() + l.start, l.end - l.start), &le);
            if (le.error != QJsonParseError::NoError || !d.isObject()) {
                out.error = lineError(bytes, l.start, l.end, l.number, le,
                                      le.error == QJsonParseError::NoError);
                return false;
            }
            object = d.object();
            return true;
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
            QJsonObject r;
            if (!parse(l, r))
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
        readLines(later.size(), [&](size_t i) {
            readLine(bytes, later[i].start, later[i].end, later[i].number, index, today,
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
                    QJsonObject o;
                    if (!parse(later[i], o))
                        return failed(out);
                    readEob(o, where(), index, today, out);
                } else if (r.accepted) {
                    out.claims.push_back(std::move(r.claim));
                } else {
                    out.refused.push_back(std::move(r.refusal));
                }
            } else {
                QJsonObject o;
                if (!parse(later[i], o))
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
