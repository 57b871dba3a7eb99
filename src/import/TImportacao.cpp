/*
 * Holds what the statement readers share: loading the file, building the memory table and turning
 * raw text into fields. Import drives it in a fixed order: lines are read first, the table is
 * opened with its fields, and then the virtual LerLinhas adds the rows. Any exception on the way
 * empties both Strings and the table before it goes on to the caller. The static helpers split
 * lines, read dates and raise faults that carry the line number.
 */
#include "import/TImportacao.h"

#include "data/BrFormat.h"
#include "data/TextFile.h"

#include <QFileInfo>

EEmptyFile::EEmptyFile()
    : EImportacao(QStringLiteral("O arquivo parece estar vazio.\n\n"
                                 "Certifique-se que o arquivo está correto e tente novamente."))
{
}

// The returned reference serves to set IsKey or IsFK at once; the next Add may move the vector's
// items and leave it dangling.
TImportacaoColumn &TImportacaoColumns::Add(const QString &aName, TFieldType aType, int aSize,
                                           const QStringList &aMapFields)
{
    TImportacaoColumn c;
    c.Name = aName;
    c.FieldType = aType;
    c.Size = aSize;
    c.MapFields = aMapFields;
    m_items.push_back(c);
    return m_items.back();
}

TImportacao::TImportacao(QObject *owner) : QObject(owner), FDataSet(new TDataSet(this))
{
}

TImportacao::~TImportacao() = default;

void TImportacao::OpenFile()
{
    Strings.clear();
    // A missing file passes the size test and is left for readLines to report.
    const QFileInfo info(FileName);
    if (info.exists() && info.size() > MaxFileSize)
        throw EImportacao(QStringLiteral("O arquivo \"%1\" é grande demais para ser importado (limite de %2 MB).")
                              .arg(info.fileName())
                              .arg(MaxFileSize / (1024 * 1024)));
    Strings = TextFile::readLines(FileName);
    if (Strings.isEmpty())
        throw EEmptyFile();
}

void TImportacao::CriarCampos()
{
    for (int i = 0; i < ImportacaoColumns.Count(); ++i) {
        const TImportacaoColumn &c = ImportacaoColumns.Items(i);
        // Fields outlive a close, so on a second Import of the same reader they are found here and
        // not added twice.
        if (FDataSet->findField(c.Name))
            continue;
        switch (c.FieldType) {
        case ftString:
            FDataSet->addField(c.Name, ftString, c.Size);
            break;
        case ftDate:
        case ftCurrency:
        case ftInteger:
            FDataSet->addField(c.Name, c.FieldType);
            break;
        default:
            break;
        }
    }
}

void TImportacao::Import()
{
    // True just while the controls are disabled and LerLinhas runs, so the handler enables them
    // exactly once.
    bool silenciado = false;
    try {
        Strings.clear();
        OpenFile();
        FDataSet->close();
        CriarCampos();
        FDataSet->open();
        FDataSet->disableControls();
        silenciado = true;
        LerLinhas();
        silenciado = false;
        FDataSet->enableControls();
        FDataSet->first();
    } catch (...) {
        // No row of a faulty file is left for a consumer to write.
        if (silenciado)
            FDataSet->enableControls();
        FDataSet->close();
        Strings.clear();
        throw;
    }
}

void TImportacao::EndImport()
{
    FDataSet->close();
    Strings.clear();
}

// The line a;"b;c";d gives a, b;c and d. A trailing delimiter adds an empty last field, an empty
// line gives one empty field, and a quote left open runs to the end of the line.
void TImportacao::SepararCampos(QStringView aLinha, QStringList &aCampos, QChar aDelimitador)
{
    aCampos.clear();
    const qsizetype n = aLinha.size();
    qsizetype i = 0;
    QString campo;
    while (true) {
        campo.clear();
        if (i < n && aLinha[i] == u'"') {
            ++i;
            while (i < n) {
                if (aLinha[i] == u'"') {
                    if (i + 1 < n && aLinha[i + 1] == u'"') {
                        campo += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                campo += aLinha[i++];
            }
        }
        // Plain text, or whatever follows a closing quote, up to the delimiter.
        const qsizetype fim = aLinha.indexOf(aDelimitador, i);
        const qsizetype ate = fim < 0 ? n : fim;
        campo += aLinha.mid(i, ate - i);
        aCampos.append(campo);
        if (fim < 0)
            break;
        i = fim + 1;
    }
}

// "05/03/2024 10:20" gives 5 March 2024, while "05/03/2024 abc" is invalid because a letter
// follows the blank.
QDate TImportacao::LerData(QStringView aTexto)
{
    const QStringView s = aTexto.trimmed();
    if (s.isEmpty())
        return {};
    // The date itself ends at the first blank or, in yyyy-MM-ddThh:mm, at the "T".
    qsizetype fim = 0;
    while (fim < s.size() && !s[fim].isSpace() && s[fim] != u'T')
        ++fim;
    const QStringView data = s.left(fim);
    QStringView resto = s.mid(fim);
    if (!resto.isEmpty()) {
        // Only a time may follow: digits, ":", "." and a zone.
        resto = resto.mid(1).trimmed();
        if (resto.isEmpty() || !resto.front().isDigit())
            return {};
        for (QChar c : resto)
            if (!c.isDigit() && c != u':' && c != u'.' && c != u'-' && c != u'+' && c != u'Z')
                return {};
    }
    if (data.contains(u'/'))
        return BrFormat::parseDate(data.toString());
    if (data.size() == 10 && data[4] == u'-' && data[7] == u'-')
        return QDate::fromString(data.toString(), u"yyyy-MM-dd");
    return {};
}

void TImportacao::AtribuirTexto(TField &aField, const QString &aTexto)
{
    const int size = aField.size();
    // A size of 0 means no limit.
    if (size > 0 && aTexto.size() > size) {
        qsizetype n = size;
        // When the last kept unit is the first half of a surrogate pair, the pair is dropped
        // whole: size 20 then keeps 19 units.
        if (aTexto[n - 1].isHighSurrogate())
            --n;
        aField.setAsString(aTexto.left(n));
    } else {
        aField.setAsString(aTexto);
    }
}

void TImportacao::ErroData(int aLinha, const QString &aTexto)
{
    // The number is put in before the text, so a "%" in the file's text is not taken for a
    // placeholder; 60 characters keep the message short.
    throw EImportacao(QStringLiteral("Data inválida na linha %1: \"%2\".").arg(aLinha).arg(aTexto.left(60)));
}

void TImportacao::ErroValor(int aLinha, const QString &aTexto)
{
    throw EImportacao(QStringLiteral("Valor inválido na linha %1: \"%2\".").arg(aLinha).arg(aTexto.left(60)));
}

void TImportacao::ErroCampos(int aLinha)
{
    throw EImportacao(QStringLiteral("Linha %1: campos insuficientes.").arg(aLinha));
}

void TImportacao::ErroAusente(int aLinha)
{
    throw EImportacao(QStringLiteral("Linha %1: data ou valor ausente.").arg(aLinha));
}
