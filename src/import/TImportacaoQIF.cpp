/*
 * Turns the cash and bank sections of a QIF statement into dataset rows and traces the reading in
 * a log file. LerLinhas prepares the fields, today's date and the log, then looks for section
 * headings. From a heading on, LerRegistros builds a row per record and passes the record to
 * LerDivisoes at its first split. The line index goes down through these calls and comes back
 * advanced, so reading resumes where the callee stopped. The field pointers and FDebito are shared
 * state, which is why the record readers depend on LerLinhas having run first.
 */
#include "import/TImportacaoQIF.h"

#include "data/BrFormat.h"
#include "data/Relogio.h"
#include "data/StatementAmount.h"

#include <QDir>
#include <QFileInfo>

namespace {

// An empty line gives a null QChar, which matches no record code, so callers need no length check.
QChar Codigo(const QString &aLinha) { return aLinha.isEmpty() ? QChar() : aLinha.front(); }

bool EmBranco(const QString &aLinha) { return QStringView(aLinha).trimmed().isEmpty(); }

// "^" or "!" end a record's lines.
bool FimDeRegistro(const QString &aLinha)
{
    const QChar c = Codigo(aLinha);
    return c == u'^' || c == u'!';
}

// The whole trimmed line must match, case included; sections of other types are passed over line
// by line.
bool AbreSecao(QStringView aLinha)
{
    const QStringView t = aLinha.trimmed();
    return t == u"!Type:Cash" || t == u"!Type:Dinh" || t == u"!Type:Bank" || t == u"!Type:Banco";
}

} // namespace

TImportacaoQIF::~TImportacaoQIF() = default;

// Drops the state of an earlier run, then opens a log beside the statement. FArquivoLog is set
// only once the file is open, so an empty name means that no log was started.
void TImportacaoQIF::IniciarLog()
{
    FLog.reset();
    FLogPendente.clear();
    FArquivoLog.clear();
    const QString nome = QStringLiteral("QIF-Log_") + Relogio::Agora().toString(QStringLiteral("yyyyMMdd-HHmmss"))
                         + QStringLiteral(".log");
    auto log = std::make_unique<QFile>(QFileInfo(FileName).absoluteDir().filePath(nome));
    if (!log->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return;  // a diagnostic file never stops the import
    FArquivoLog = log->fileName();
    FLog = std::move(log);
}

// Only buffers the line in memory; GravarLog does the writing, so a record costs one write instead
// of one per line.
void TImportacaoQIF::Log(const QString &aLinha)
{
    if (!FLog)
        return;
    FLogPendente += aLinha.toUtf8();
    FLogPendente += '\n';
}

void TImportacaoQIF::GravarLog()
{
    if (!FLog || FLogPendente.isEmpty())
        return;
    // Unbuffered file: what was logged so far is in the file once this returns.
    if (FLog->write(FLogPendente) != FLogPendente.size())
        FLog.reset();  // a full disk ends the log, not the import
    FLogPendente.clear();
}

void TImportacaoQIF::LerLinhas()
{
    TDataSet &ds = *GetDataSet();
    FAmount = &ds.fieldByName(QStringLiteral("Amount"));
    FMemo = &ds.fieldByName(QStringLiteral("Memo"));
    FDate = &ds.fieldByName(QStringLiteral("Date"));
    FCategory = &ds.fieldByName(QStringLiteral("Category"));
    FPayee = &ds.fieldByName(QStringLiteral("Payee"));
    FNum = &ds.fieldByName(QStringLiteral("Num"));
    FType = &ds.fieldByName(QStringLiteral("Type"));
    FDiv = &ds.fieldByName(QStringLiteral("Div"));
    FCCusto = &ds.fieldByName(QStringLiteral("CCusto"));
    FDebito = false;

    FHoje = Relogio::Hoje();  // once: asking the clock reads the time zone file every time
    IniciarLog();
    // A reading error leaves through here too: its record's lines still reach the log.
    struct GravarAoSair {
        TImportacaoQIF *leitor;
        ~GravarAoSair() { leitor->GravarLog(); }
    } gravarAoSair{this};
    Log(QStringLiteral("QIF log:"));
    const int n = int(Strings.size());
    int i = 0;
    while (i < n) {
        const QString &linha = Strings.at(i);
        Log(QStringLiteral("> ") + linha);
        if (!AbreSecao(linha)) {
            ++i;
            continue;
        }
        // LerRegistros returns at least i + 1, so the scan always advances. It may stop on a "!"
        // line, which is then tested here as a possible new section.
        i = LerRegistros(i + 1);
        // Despite its label, this is the index of the next line to scan, not a number of records.
        Log(QStringLiteral("> Count: ") + QString::number(i));
        Log(QStringLiteral("> FCount: ") + QString::number(n));
        GravarLog();
    }
    Log(QStringLiteral("> End. "));
    GravarLog();
    FLog.reset();
}

namespace {

// L and S values: the category before the first "/", the cost centre after it.
void Classificacao(const QString &aValor, TField &aCategoria, TField &aCCusto)
{
    // Only the first "/" splits: "Food/Shop/North" gives category "Food" and cost centre
    // "Shop/North". Without one, the cost centre is assigned an empty text.
    const qsizetype barra = aValor.indexOf(u'/');
    TImportacao::AtribuirTexto(aCategoria, barra < 0 ? aValor : aValor.left(barra));
    TImportacao::AtribuirTexto(aCCusto, barra < 0 ? QString() : aValor.mid(barra + 1));
}

} // namespace

// Reads records from aInicio and returns the index of the line that stopped it, or the line count
// at the end of the file.
int TImportacaoQIF::LerRegistros(int aInicio)
{
    TDataSet &ds = *GetDataSet();
    const int n = int(Strings.size());
    int j = aInicio;
    while (true) {
        // Blank lines are skipped before the append, so those trailing at the end of a section do
        // not produce an empty row.
        while (j < n && EmBranco(Strings.at(j)))
            ++j;
        if (j >= n || FimDeRegistro(Strings.at(j)))
            return j;
        ds.append();
        // Div marks the row's role: 0 for a plain transaction, 1 for one that has splits, 2 for a
        // split.
        FDiv->setAsInteger(0);
        bool divide = false;
        while (j < n && !FimDeRegistro(Strings.at(j))) {
            const QString &linha = Strings.at(j);
            if (EmBranco(linha)) {
                ++j;
                continue;
            }
            // The parent row is posted before its splits are appended as rows of their own.
            // LerDivisoes receives the S line itself, not the one after it, and consumes the rest
            // of the record, so divide must prevent a second post below.
            if (Codigo(linha) == u'S') {
                FDiv->setAsInteger(1);
                ds.post();
                divide = true;
                j = LerDivisoes(j);
                break;
            }
            Log(QStringLiteral("> LC:") + linha);
            const QString valor = linha.mid(1);
            switch (Codigo(linha).unicode()) {
            case u'M':
                AtribuirTexto(*FMemo, valor);
                break;
            case u'L':
                Classificacao(valor, *FCategory, *FCCusto);
                break;
            case u'N':
                AtribuirTexto(*FNum, valor);
                break;
            case u'P':
                AtribuirTexto(*FPayee, valor.trimmed());
                break;
            case u'T': {
                Money quantia;
                LerValor(j + 1, valor, quantia);
                // Kept beyond this row because LerDivisoes needs the transaction's direction to
                // sign its splits.
                FDebito = quantia.raw() < 0;
                FAmount->setAsMoney(quantia.abs());
                FType->setAsString(FDebito ? QStringLiteral("DEBIT") : QStringLiteral("CREDIT"));
                break;
            }
            case u'D':
                FDate->setAsDate(LerDataQif(j + 1, valor));
                break;
            default:
                break;
            }
            ++j;
        }
        if (!divide)
            ds.post();
        GravarLog();
        // A "^" is consumed and the next record follows. A "!" line stays unconsumed so that
        // LerLinhas can examine it.
        if (j < n && Codigo(Strings.at(j)) == u'^')
            ++j;
        else
            return j;  // a "!" line or the end of the file
    }
}

// Appends one row per S line, with the E and $ lines after it filling that row. Returns the index
// of the record's end mark without consuming it, as LerRegistros tests that line itself.
int TImportacaoQIF::LerDivisoes(int aInicio)
{
    TDataSet &ds = *GetDataSet();
    const int n = int(Strings.size());
    int j = aInicio;
    bool aberta = false;
    for (; j < n && !FimDeRegistro(Strings.at(j)); ++j) {
        const QString &linha = Strings.at(j);
        if (EmBranco(linha))
            continue;
        const QString valor = linha.mid(1);
        switch (Codigo(linha).unicode()) {
        case u'S':
            // A split has no end mark of its own: it is posted when the next S arrives or, for the
            // last one, after the loop.
            if (aberta)
                ds.post();
            ds.append();
            aberta = true;
            FDiv->setAsInteger(2);
            Classificacao(valor, *FCategory, *FCCusto);
            break;
        case u'E':
            AtribuirTexto(*FMemo, valor);
            break;
        case u'$': {
            Money quantia;
            LerValor(j + 1, valor, quantia);
            // Split amounts are stated in their transaction's direction: they add up to its
            // Amount, and a split against it is negative.
            FType->setAsString(quantia.raw() < 0 ? QStringLiteral("DEBIT") : QStringLiteral("CREDIT"));
            // For a transaction of -100.00, splits of -60.00, -50.00 and 10.00 are stored as
            // 60.00, 50.00 and -10.00, which add up to 100.00. The type still follows each split's
            // own sign.
            FAmount->setAsMoney(FDebito ? -quantia : quantia);
            break;
        }
        default:
            break;
        }
    }
    if (aberta)
        ds.post();
    return j;
}

// aLinha is the 1-based line number for the error. ErroValor must not return, since v is
// dereferenced right after it.
void TImportacaoQIF::LerValor(int aLinha, const QString &aValor, Money &aQuantia) const
{
    const auto v = StatementAmount::parse(aValor, StatementAmount::LoneMark::Point);
    if (!v)
        ErroValor(aLinha, aValor.trimmed());
    aQuantia = *v;
}

QDate TImportacaoQIF::LerDataQif(int aLinha, const QString &aValor)
{
    // Month, day and year as QIF writes them; "'" stands before a short year.
    QString texto = aValor;
    texto.replace(u'\'', u'/');
    const QStringList partes = texto.split(u'/');
    QDate d;
    // Day and month swap places for parseDate: "12/31'24" becomes "31/12/24", and the padded "1/
    // 5'24" becomes "5/1/24". Any other number of parts leaves d invalid and ends in ErroData.
    if (partes.size() == 3) {
        auto semBrancos = [](QString s) { return s.remove(u' '); };
        const QString dataEx = semBrancos(partes.at(1)) + u'/' + semBrancos(partes.at(0)) + u'/' + partes.at(2).trimmed();
        Log(QStringLiteral("> DataEx:") + dataEx);
        d = BrFormat::parseDate(dataEx, FHoje);
    }
    if (!d.isValid())
        ErroData(aLinha, aValor.trimmed());
    return d;
}
