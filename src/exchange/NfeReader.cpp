/*
 * Turns the bytes of one NF-e XML file into an NfeNote in two passes. First, collect walks the XML
 * once and records the text of each leaf element by its slash-joined path: note-level fields go
 * into one hash, and each `det` line's fields go into its own. Then NoteBuilder checks those
 * strings and converts them into typed values. Every problem is thrown as a Refusal holding one
 * Portuguese phrase, and read catches it and returns it after the file name, so callers get either
 * a note or a message, never an exception. readFile only opens and size-checks the file before
 * handing its bytes to read.
 */
#include "NfeReader.h"

#include "registers/ProductCodes.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>

namespace armavelo {

namespace {

using Fields = QHash<QString, QString>;

// Where an element sits: its path below the note (a `nfeProc` root is left out), or below its `det`.
struct ItemFields
{
    // The raw text of the nItem attribute; it is checked and converted only in NoteBuilder::item.
    QString number; // @nItem
    // Keyed by paths relative to the `det` element, such as "prod/qCom", with ICMS ST paths
    // already folded by itemKey.
    Fields fields;
};

// Everything collect keeps of one document, still as text: the Id and versao attributes of infNFe,
// leaf texts by path (for example "NFe/infNFe/ide/nNF"), and the lines in document order.
struct RawNote
{
    QString id;
    QString version;
    Fields fields;
    QList<ItemFields> items;
};

// Compared against full paths in collect; a note wrapped in nfeProc gives the same path, because
// path() drops that root.
const QString detPath = QStringLiteral("NFe/infNFe/det");

// ICMS comes in one of many groups (ICMS00, ICMS10, ICMSSN202...); every one names its ST value alike.
QString itemKey(const QString &path)
{
    static const QRegularExpression icms(QStringLiteral("^imposto/ICMS/[^/]+/(vICMSST)$"));
    const QRegularExpressionMatch m = icms.match(path);
    return m.hasMatch() ? QStringLiteral("imposto/ICMS/*/") + m.captured(1) : path;
}

// Thrown by every check in this file and caught in NfeReader::read, which adds the file name in
// front and a full stop after, so each text is a phrase without ending punctuation.
class Refusal
{
public:
    explicit Refusal(QString problem) : text(std::move(problem)) {}
    QString text;
};

// Digits with an optional "." and at most `places` decimals, as the layout writes its numbers.
bool isLayoutDecimal(const QString &text, int integerDigits, int places)
{
    // Built on each call because the bounds vary. With (18, 2) it accepts "1234.5" and "0.50" but
    // refuses "1,50", "-1", ".5", "1." and "1e3".
    const QRegularExpression pattern(QStringLiteral("^\\d{1,%1}(\\.\\d{1,%2})?$").arg(integerDigits).arg(places));
    return pattern.match(text).hasMatch();
}

// Splits layout text into an integer mantissa and a count of decimals, dropping trailing fraction
// zeros and leading integer zeros: "012.3400" gives the digits "12" + "34", then "1234" with scale
// 2. Callers pass only text that isLayoutDecimal has matched, or (for vUnCom) text they refuse
// first if it fails.
std::optional<DecimalText> decimalOf(const QString &text)
{
    QString digits = text;
    int scale = 0;
    if (const qsizetype point = text.indexOf(QLatin1Char('.')); point >= 0) {
        QString fraction = text.mid(point + 1);
        // Trailing zeros carry no value, so "2.500" is kept with scale 1, and "3.000" ends with an
        // empty fraction and scale 0.
        while (fraction.endsWith(QLatin1Char('0')))
            fraction.chop(1);
        digits = text.left(point) + fraction;
        scale = int(fraction.size());
    }
    // At least one digit is kept, so "0.0" becomes "0" with scale 0 rather than an empty string.
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    // 18 digits always fit in a qint64; a longer mantissa gives nullopt, which each caller reports
    // as too large.
    if (digits.size() > 18)
        return std::nullopt;
    bool ok = false;
    const qint64 mantissa = digits.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return DecimalText{mantissa, scale};
}

// Holds only a reference to the RawNote, so that note must outlive the builder; in read it is the
// temporary returned by collect, which lives until build returns at the end of that full
// expression.
class NoteBuilder
{
public:
    explicit NoteBuilder(const RawNote &raw) : m_raw(raw) {}

    // The version is checked first, then the header, protocol, parties, total and items are filled
    // in that order; the first failing check throws, so no partly built note is ever returned.
    NfeNote build()
    {
        NfeNote note;
        // Compared as exact untrimmed text, so "4.0" or " 4.00" are refused as well.
        if (m_raw.version != QLatin1String("4.00"))
            throw Refusal(
                m_raw.version.isEmpty()
                    ? QStringLiteral("não diz a versão do leiaute (atributo versao de infNFe)")
                    : QStringLiteral("é do leiaute versão %1; só a versão 4.00 da NF-e é lida").arg(m_raw.version));
        note.key = key();
        note.number = required(QStringLiteral("NFe/infNFe/ide/nNF"));
        note.series = required(QStringLiteral("NFe/infNFe/ide/serie"));
        note.issued = dateTime(QStringLiteral("NFe/infNFe/ide/dhEmi"), true);
        note.entered = dateTime(QStringLiteral("NFe/infNFe/ide/dhSaiEnt"), false);
        note.operation = code(QStringLiteral("NFe/infNFe/ide/tpNF"));
        note.purpose = code(QStringLiteral("NFe/infNFe/ide/finNFe"));
        // The protocol is optional (a bare NFe has none). When its cStat is present it must be a
        // number, and a protocol carrying another key is refused, while an absent or empty chNFe
        // is let through.
        note.hasProtocol = m_raw.fields.contains(QStringLiteral("protNFe/infProt/cStat"));
        if (note.hasProtocol) {
            note.status = code(QStringLiteral("protNFe/infProt/cStat"));
            const QString protocolKey = m_raw.fields.value(QStringLiteral("protNFe/infProt/chNFe"));
            if (!protocolKey.isEmpty() && protocolKey != note.key)
                throw Refusal(QStringLiteral("a chave do protocolo de autorização (%1) não é a da nota (%2)")
                                  .arg(protocolKey, note.key));
        }
        // The issuer needs a CNPJ or CPF (checked in party) and a name; the addressee needs only
        // the number, and its address is not read.
        note.issuer = party(QStringLiteral("NFe/infNFe/emit"), QStringLiteral("enderEmit"));
        if (note.issuer.name.isEmpty())
            throw missing(QStringLiteral("NFe/infNFe/emit/xNome"));
        note.addresseeNumber = party(QStringLiteral("NFe/infNFe/dest"), QString()).taxpayerNumber();
        note.total = money(QStringLiteral("NFe/infNFe/total/ICMSTot/vNF"), m_raw.fields,
                           QStringLiteral("o total da nota (vNF)"), true);
        // The item count is checked here as well as in collect; more than maxItems is refused
        // before any line is converted.
        if (m_raw.items.isEmpty())
            throw Refusal(QStringLiteral("não tem nenhum item (det)"));
        if (m_raw.items.size() > NfeReader::maxItems)
            throw Refusal(QStringLiteral("tem %1 itens, mais que os %2 que uma NF-e admite")
                              .arg(m_raw.items.size())
                              .arg(NfeReader::maxItems));
        // Lines keep document order; their nItem values are checked only for range, not for order
        // or repeats.
        for (const ItemFields &raw : m_raw.items)
            note.items.append(item(raw));
        return note;
    }

private:
    // Strips the outer prefix for the message: "NFe/infNFe/emit/xNome" is shown as "emit/xNome",
    // and "protNFe/infProt/cStat" as "cStat".
    static Refusal missing(const QString &path)
    {
        QString shown = path;
        shown.remove(QRegularExpression(QStringLiteral("^(NFe/infNFe|protNFe/infProt)/")));
        return Refusal(QStringLiteral("falta o elemento obrigatório %1").arg(shown));
    }

    // Text made only of whitespace counts as missing, the same as an absent element.
    QString required(const QString &path) const
    {
        const QString value = m_raw.fields.value(path).trimmed();
        if (value.isEmpty())
            throw missing(path);
        return value;
    }

    // Id must be "NFe" followed by exactly 44 digits. The returned key is the digits alone, and
    // isValidKey verifies its check digit.
    QString key() const
    {
        static const QRegularExpression pattern(QStringLiteral("^NFe(\\d{44})$"));
        const QRegularExpressionMatch m = pattern.match(m_raw.id);
        if (m_raw.id.isEmpty())
            throw Refusal(QStringLiteral("falta a chave de acesso (atributo Id de infNFe)"));
        if (!m.hasMatch())
            throw Refusal(QStringLiteral("a chave de acesso \"%1\" não é \"NFe\" seguido de 44 dígitos").arg(m_raw.id));
        const QString digits = m.captured(1);
        if (!NfeReader::isValidKey(digits))
            throw Refusal(QStringLiteral("a chave de acesso %1 tem o dígito verificador errado").arg(digits));
        return digits;
    }

    QDateTime dateTime(const QString &path, bool needed) const
    {
        const QString text = m_raw.fields.value(path).trimmed();
        if (text.isEmpty()) {
            if (needed)
                throw missing(path);
            return {};
        }
        // Parsed as ISO 8601; text that Qt cannot read that way is refused, and the message names
        // only the element's last path component, such as "dhEmi".
        const QDateTime value = QDateTime::fromString(text, Qt::ISODate);
        if (!value.isValid())
            throw Refusal(QStringLiteral("a data %1 (\"%2\") não é uma data válida")
                              .arg(path.section(QLatin1Char('/'), -1), text));
        return value;
    }

    int code(const QString &path) const
    {
        // Goes through required first, so an absent code is reported as missing rather than as not
        // a number; negatives are refused, so tpNF, finNFe and cStat always come out as 0 or more.
        const QString text = required(path);
        bool ok = false;
        const int value = text.toInt(&ok);
        if (!ok || value < 0)
            throw Refusal(
                QStringLiteral("o código %1 (\"%2\") não é um número").arg(path.section(QLatin1Char('/'), -1), text));
        return value;
    }

    // path is the party element and address is its address child relative to it; an empty address
    // skips all address fields, which the dest call relies on.
    NfeParty party(const QString &path, const QString &address) const
    {
        const auto field = [&](const QString &name) {
            return m_raw.fields.value(path + QLatin1Char('/') + name).trimmed();
        };
        const auto place = [&](const QString &name) { return field(address + QLatin1Char('/') + name); };
        NfeParty p;
        p.cnpj = field(QStringLiteral("CNPJ"));
        p.cpf = field(QStringLiteral("CPF"));
        // Either number is enough; the message names CNPJ even when a CPF was what the party
        // lacked.
        if (p.taxpayerNumber().isEmpty())
            throw missing(path + QStringLiteral("/CNPJ"));
        p.name = field(QStringLiteral("xNome"));
        p.tradeName = field(QStringLiteral("xFant"));
        p.stateRegistration = field(QStringLiteral("IE"));
        if (!address.isEmpty()) {
            p.street = place(QStringLiteral("xLgr"));
            p.number = place(QStringLiteral("nro"));
            p.district = place(QStringLiteral("xBairro"));
            p.cityCode = place(QStringLiteral("cMun"));
            p.city = place(QStringLiteral("xMun"));
            p.state = place(QStringLiteral("UF"));
            p.postalCode = place(QStringLiteral("CEP"));
            p.phone = place(QStringLiteral("fone"));
        }
        return p;
    }

    // A value of the note in money; absent optional values are zero.
    static Money money(const QString &path, const Fields &fields, const QString &what, bool needed)
    {
        // Empty text has three outcomes: a needed element that is absent is reported as missing, a
        // needed element that is present but blank is reported as empty, and an optional one,
        // absent or blank, gives zero.
        const QString text = fields.value(path).trimmed();
        if (text.isEmpty()) {
            if (needed && !fields.contains(path))
                throw missing(path);
            if (needed)
                throw Refusal(QStringLiteral("%1 está vazio").arg(what));
            return {};
        }
        // Allows 18 integer digits and Money::decimals places. The format is checked before
        // conversion, so a failure of Money::fromText is reported as the value being too large.
        if (!isLayoutDecimal(text, 18, Money::decimals))
            throw Refusal(QStringLiteral("%1 (\"%2\") não é um valor com ponto decimal e até %3 casas")
                              .arg(what, text)
                              .arg(Money::decimals));
        const std::optional<Money> value = Money::fromText(text, QLatin1Char('.'));
        if (!value)
            throw Refusal(QStringLiteral("%1 (%2) é grande demais para o programa").arg(what, text));
        return *value;
    }

    // Converts one `det`. The label, such as "do item 3", goes into every message so the user can
    // find the line.
    NfeItem item(const ItemFields &raw) const
    {
        NfeItem it;
        bool ok = false;
        it.number = raw.number.toInt(&ok);
        // nItem must be an integer from 1 to maxItems; anything else, including an absent
        // attribute (empty text), is refused.
        if (!ok || it.number < 1 || it.number > NfeReader::maxItems)
            throw Refusal(QStringLiteral("o número de item \"%1\" (nItem) não está entre 1 e %2")
                              .arg(raw.number)
                              .arg(NfeReader::maxItems));
        const QString label = QStringLiteral("do item %1").arg(it.number);
        // needed only requires the element to exist, so its text may still be empty; the code and
        // description are then checked separately for emptiness, and the other texts are not.
        const auto text = [&](const QString &name, bool needed) {
            const QString path = QStringLiteral("prod/") + name;
            if (needed && !raw.fields.contains(path))
                throw Refusal(QStringLiteral("falta o elemento obrigatório det/prod/%1 %2").arg(name, label));
            return raw.fields.value(path).trimmed();
        };
        it.code = text(QStringLiteral("cProd"), true);
        it.gtin = text(QStringLiteral("cEAN"), true);
        it.description = text(QStringLiteral("xProd"), true);
        it.ncm = text(QStringLiteral("NCM"), true);
        it.cfop = text(QStringLiteral("CFOP"), true);
        it.unit = text(QStringLiteral("uCom"), true);
        if (it.code.isEmpty() || it.description.isEmpty())
            throw Refusal(QStringLiteral("o código ou a descrição %1 está vazio").arg(label));

        const QString quantity = text(QStringLiteral("qCom"), true);
        // Allows 11 integer digits and 4 decimals, and the mantissa must be positive, so "0.0000"
        // (mantissa 0) is refused just like "-1" or "1.23456".
        const std::optional<DecimalText> q = isLayoutDecimal(quantity, 11, 4) ? decimalOf(quantity) : std::nullopt;
        if (!q || q->mantissa <= 0)
            throw Refusal(
                QStringLiteral("a quantidade %1 (\"%2\") não é um número maior que zero com até 4 casas decimais")
                    .arg(label, quantity));
        it.quantity = *q;
        const QString price = text(QStringLiteral("vUnCom"), true);
        // Unit prices allow 10 decimals and may be zero. Since 11 + 10 digits can exceed 18, a
        // price such as "12345678901.1234567891" passes the pattern but is then refused by
        // decimalOf as too large.
        if (!isLayoutDecimal(price, 11, 10))
            throw Refusal(QStringLiteral("o valor unitário %1 (\"%2\") não é um número com até 10 casas decimais")
                              .arg(label, price));
        const std::optional<DecimalText> p = decimalOf(price);
        if (!p)
            throw Refusal(QStringLiteral("o valor unitário %1 (%2) é grande demais para o programa").arg(label, price));
        it.unitPrice = *p;

        const auto value = [&](const QString &path, bool needed) {
            return money(path, raw.fields,
                         QStringLiteral("o valor %1 %2").arg(path.section(QLatin1Char('/'), -1), label), needed);
        };
        // Called only for its throw: it reports a missing vProd in the same det/prod form as the
        // other prod elements, before money's own checks run.
        text(QStringLiteral("vProd"), true);
        it.total = value(QStringLiteral("prod/vProd"), true);
        it.freight = value(QStringLiteral("prod/vFrete"), false);
        it.insurance = value(QStringLiteral("prod/vSeg"), false);
        it.discount = value(QStringLiteral("prod/vDesc"), false);
        it.other = value(QStringLiteral("prod/vOutro"), false);
        it.ipi = value(QStringLiteral("imposto/IPI/IPITrib/vIPI"), false);
        // Uses the key folded by itemKey, so the ST value is found whichever ICMS group the line
        // carries.
        it.icmsSt = value(QStringLiteral("imposto/ICMS/*/vICMSST"), false);
        // cost() is evaluated once only to catch a sum too large for Money, which is caught here
        // as std::range_error, so the line is refused now rather than later, when a total uses it.
        try {
            (void)it.cost();
        } catch (const std::range_error &) {
            throw Refusal(QStringLiteral("o custo %1 é grande demais para o programa").arg(label));
        }
        return it;
    }

    const RawNote &m_raw;
};

// Walks the document once, keeping the text of every leaf element of the NF-e namespace by its path.
RawNote collect(const QByteArray &bytes)
{
    QXmlStreamReader xml(bytes);
    RawNote raw;
    // Cleared at each start tag and extended by every character chunk, so a leaf whose text
    // arrives in several pieces is still stored whole.
    QStringList stack; // element names; another namespace's elements as "#"
    QString text;
    // True from a start tag until the next start or end tag, so only elements without child
    // elements store their text; a parent's end tag sees it false.
    bool leaf = false;
    // Set from the root's name. When true, path() drops the leading nfeProc, so wrapped and bare
    // notes share paths such as "NFe/infNFe/ide/nNF".
    bool underProc = false;
    // Counts start tags across the whole document, so a huge file is refused as soon as it passes
    // maxElements rather than after it has been parsed.
    int elements = 0;
    const auto path = [&] {
        QStringList p = stack.mid(underProc ? 1 : 0);
        return p.join(QLatin1Char('/'));
    };
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        // Any declaration or entity reference that reaches the reader is refused here as well as
        // by the byte search in read.
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            throw Refusal(
                QStringLiteral("declara um tipo de documento ou entidades (DOCTYPE), o que uma NF-e não faz"));
        case QXmlStreamReader::StartElement: {
            if (++elements > NfeReader::maxElements)
                throw Refusal(QStringLiteral("tem mais de %1 elementos XML, mais do que uma NF-e pode ter")
                                  .arg(NfeReader::maxElements));
            const bool ours = xml.namespaceUri() == NfeReader::nfeNamespace;
            const QString name = xml.name().toString();
            // Only the root is checked by name; nested elements of other namespaces are pushed as
            // "#", so their leaves never match a path the builder looks for.
            if (stack.isEmpty()) {
                if (!ours || (name != QLatin1String("nfeProc") && name != QLatin1String("NFe")))
                    throw Refusal(
                        QStringLiteral(
                            "não é uma NF-e (o elemento principal é %1, não nfeProc nem NFe do portal fiscal)")
                            .arg(xml.qualifiedName().toString()));
                underProc = name == QLatin1String("nfeProc");
            }
            stack.append(ours ? name : QStringLiteral("#"));
            text.clear();
            leaf = true;
            const QString here = path();
            // Attributes are read at the start tag, so the Id and versao of infNFe are kept even
            // though infNFe itself is not a leaf.
            if (here == QLatin1String("NFe/infNFe")) {
                raw.id = xml.attributes().value(QStringLiteral("Id")).toString();
                raw.version = xml.attributes().value(QStringLiteral("versao")).toString();
            } else if (here == detPath) {
                // Lines are counted as they open, to stop early on an oversized file; build checks
                // the count again.
                if (raw.items.size() > NfeReader::maxItems)
                    throw Refusal(
                        QStringLiteral("tem mais que os %1 itens que uma NF-e admite").arg(NfeReader::maxItems));
                // Each `det` opens a new line entry; its leaves are routed to it at their end
                // tags.
                raw.items.append({xml.attributes().value(QStringLiteral("nItem")).toString(), {}});
            }
            break;
        }
        case QXmlStreamReader::Characters:
            text += xml.text();
            break;
        case QXmlStreamReader::EndElement: {
            const QString here = path();
            if (leaf) {
                // Leaves under `det` go to the latest line with the det prefix removed, so
                // "NFe/infNFe/det/prod/qCom" is stored as "prod/qCom". Other leaves keep their
                // first occurrence, so a repeated path later in the file does not replace it.
                if (here.startsWith(detPath + QLatin1Char('/')) && !raw.items.isEmpty())
                    raw.items.last().fields.insert(itemKey(here.mid(detPath.size() + 1)), text);
                else if (!raw.fields.contains(here))
                    raw.fields.insert(here, text);
            }
            leaf = false;
            stack.removeLast();
            break;
        }
        default:
            break;
        }
    }
    // An input that ends early is told apart: if no element was seen, it is empty or not XML, and
    // otherwise it is a cut-off file. Every other parse error is reported with the reader's line
    // and column.
    if (xml.hasError()) {
        if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
            throw Refusal(stack.isEmpty() && elements == 0
                              ? QStringLiteral("está vazio ou não é um arquivo XML")
                              : QStringLiteral("está truncado (o XML termina antes do fim da nota)"));
        throw Refusal(
            QStringLiteral("não é um XML válido (linha %1, coluna %2)").arg(xml.lineNumber()).arg(xml.columnNumber()));
    }
    // A root that has neither an infNFe Id nor an nNF leaf is refused as not a note at all, before
    // build would report a finer missing field.
    if (!raw.fields.contains(QStringLiteral("NFe/infNFe/ide/nNF")) && raw.id.isEmpty())
        throw Refusal(QStringLiteral("não é uma NF-e (falta o elemento infNFe)"));
    return raw;
}

} // namespace

// The size is checked from the file's metadata before reading, and at most maxFileSize + 1 bytes
// are read, so a file that grew in the meantime still fails read's own size check.
NfeReader::Result NfeReader::readFile(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt,
                QStringLiteral("%1: não foi possível abrir o arquivo (%2).").arg(name, file.errorString())};
    if (file.size() > maxFileSize)
        return {std::nullopt, QStringLiteral("%1: o arquivo tem mais de %2 MB, grande demais para uma NF-e.")
                                  .arg(name)
                                  .arg(maxFileSize / (1024 * 1024))};
    return read(file.read(maxFileSize + 1), path);
}

// Works without a file on disk; the note keeps fileName as given, while messages use only its last
// component.
NfeReader::Result NfeReader::read(const QByteArray &bytes, const QString &fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    try {
        if (bytes.size() > maxFileSize)
            throw Refusal(QStringLiteral("o arquivo tem mais de %1 MB, grande demais para uma NF-e")
                              .arg(maxFileSize / (1024 * 1024)));
        // Refused before the reader sees it, so no declaration of the file is ever expanded.
        if (bytes.contains("<!DOCTYPE") || bytes.contains("<!ENTITY"))
            throw Refusal(
                QStringLiteral("declara um tipo de documento ou entidades (DOCTYPE), o que uma NF-e não faz"));
        // collect and build run under one try, so a Refusal from either becomes the returned
        // error, in the form "name: phrase.".
        NfeNote note = NoteBuilder(collect(bytes)).build();
        note.fileName = fileName;
        return {std::move(note), {}};
    } catch (const Refusal &refusal) {
        return {std::nullopt, QStringLiteral("%1: %2.").arg(name, refusal.text)};
    }
}

bool NfeReader::isValidGtin(const QString &gtin)
{
    return ProductCodes::gtinValido(gtin);
}

// Weights run 2, 3, ... 9, 2, ... from the 43rd digit leftwards. A remainder of 0 or 1 gives check
// digit 0, and otherwise the check digit is 11 minus the remainder: a sum of 300 leaves remainder
// 3, so the last digit must be 8.
bool NfeReader::isValidKey(const QString &key)
{
    static const QRegularExpression digits(QStringLiteral("^\\d{44}$"));
    if (!digits.match(key).hasMatch())
        return false;
    int sum = 0;
    // From the right, leaving out the check digit, weights 2 to 9 and again.
    for (qsizetype i = 42, weight = 2; i >= 0; --i, weight = weight == 9 ? 2 : weight + 1)
        sum += key[i].digitValue() * int(weight);
    const int rest = sum % 11;
    const int check = rest < 2 ? 0 : 11 - rest;
    return check == key.back().digitValue();
}

} // namespace armavelo
