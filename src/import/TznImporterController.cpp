/*
 * Copies rows from the parsed file into the target one at a time. Comecar opens the target if
 * needed and goes to the first file row, ImportarFatia copies rows until its time is up, and
 * Import loops over the two. For each row localizarOuAcrescentar puts the target in edit or
 * append, the events run, escreverCampos writes the mapped cells and the row is posted. Cancel,
 * end of file and errors all finish in terminar. A cell that cannot be written is skipped and does
 * not end the import.
 */
#include "import/TznImporterController.h"

#include "data/DB.Utils.h"
#include "data/DisplayFormat.h"
#include "data/TransacaoUnica.h"
#include "import/TImportacao.h"

#include <QElapsedTimer>
#include <stdexcept>

namespace {

// A plain error with the given Portuguese (or English) text.
class ErroImportacao : public std::runtime_error
{
public:
    explicit ErroImportacao(const QString &aMensagem) : std::runtime_error(aMensagem.toStdString()) {}
};

// The file's text as the field's type; an invalid value raises and leaves the field as it was.
void escrever(TField &aCampo, const QVariant &aValor)
{
    // Keys from a look-up and list values that are not text already have their type, so they skip
    // the parsing below.
    if (aValor.typeId() != QMetaType::QString) {
        aCampo.setValue(aValor);
        return;
    }
    const QString texto = aValor.toString();
    switch (aCampo.dataType()) {
    case ftString:
    case ftMemo:
        // Cut to the column's size here: the file's cells are kept whole.
        AtribuirTextoLimitado(aCampo, texto);
        break;
    case ftDate:
    case ftDateTime: {
        const QDate d = TImportacao::LerData(texto);
        if (!d.isValid())
            throw ErroImportacao(QStringLiteral("Data inválida: ") + texto);
        if (aCampo.dataType() == ftDate)
            aCampo.setAsDate(d);
        else
            aCampo.setAsDateTime(QDateTime(d, QTime(0, 0)));
        break;
    }
    case ftFloat:
    case ftCurrency: {
        // Brazilian figures: "," before the decimals, "." between thousands.
        const auto n = DisplayFormat::parseNumber(texto);
        // With those marks "1.234,56" gives 1234.56.
        if (!n)
            throw ErroImportacao(QStringLiteral("Valor inválido: ") + texto);
        aCampo.setAsFloat(*n);
        break;
    }
    default:
        aCampo.setValue(texto);
        break;
    }
}

} // namespace

TznImporterController::TznImporterController(const QString &aDescription, const QString &aTableName,
                                             std::unique_ptr<TznTextFileParser> aFileParser,
                                             TDataSet *aTargetDataSet, TConnection *aDatabase)
    : Description(aDescription), FTableName(aTableName)
{
    if (!aFileParser)
        throw ErroImportacao(QStringLiteral("FileParser can not be nil."));
    if (!aTargetDataSet)
        throw ErroImportacao(QStringLiteral("TagetDataSet can not be nil."));
    FFileParser = std::move(aFileParser);
    // Only borrowed: the target must outlive a running import, since the destructor may still
    // close it.
    FTargetDataSet = aTargetDataSet;
    FTableMapper = std::make_unique<TznTableMapper>(aTableName, aDatabase);
}

TznImporterController::~TznImporterController()
{
    // An import left halfway still holds the file table's controls disabled. Errors are dropped
    // because an exception leaving a destructor ends the program.
    if (FImportando) {
        try {
            terminar();
        } catch (...) {
        }
    }
}

void TznImporterController::AddColFieldMap(int aFieldIndex, TznFieldMap *aFieldMap)
{
    // The field map stays owned by its table mapper; a second call for the same file column
    // replaces the first.
    FColFieldMap[aFieldIndex] = aFieldMap;
}

int TznImporterController::Import()
{
    if (!Comecar())
        return 0;
    while (ImportarFatia(0)) {
    }
    return FResultado;
}

bool TznImporterController::Comecar()
{
    FResultado = 0;
    TDataSet &origem = FFileParser->MemTable();
    if (!origem.active() || origem.isEmpty())
        return false;
    FLastError.clear();
    FCancelar = false;
    FImportando = true;
    // Remembered so that terminar closes only a target that was opened here.
    FFechadoNoInicio = !FTargetDataSet->active();
    origem.disableControls();
    try {
        if (FFechadoNoInicio)
            FTargetDataSet->open();
        origem.first();
        FLinha = 1;
        FTotal = origem.recordCount();
        FContador = 1;
    } catch (const std::exception &e) {
        falhou(e);
    }
    return true;
}

bool TznImporterController::ImportarFatia(int aMaxMs)
{
    if (!FImportando)
        return false;
    QElapsedTimer relogio;
    relogio.start();
    try {
        TDataSet &origem = FFileParser->MemTable();
        do {
            importarLinha();
            origem.next();
            ++FLinha;
            // Checked after the row is posted and before the end of the file, so a cancel during
            // the last row still gives 1.
            if (FCancelar) {
                FResultado = 1;
                terminar();
                return false;
            }
            if (origem.eof()) {
                // Applies the last, incomplete batch: with 250 rows and RowsToCommit at 100, rows
                // 99 and 198 triggered an apply and 52 are left.
                if (FTargetDataSet->cachedUpdates())
                    GravarDataSet(*FTargetDataSet);
                FResultado = 0;
                terminar();
                return false;
            }
        } while (relogio.elapsed() < aMaxMs);
    } catch (const std::exception &e) {
        // Does not return, so the true below means only that the time ran out.
        falhou(e);
    }
    return true;
}

void TznImporterController::importarLinha()
{
    localizarOuAcrescentar();
    if (OnInsertItem)
        OnInsertItem(*this, FLinha, *FTargetDataSet);
    if (OnImportItem)
        OnImportItem(*this, FLinha, FTotal);
    // Comes after the events, so a file value replaces what OnInsertItem put in the same field,
    // while an empty cell leaves it.
    escreverCampos();
    FTargetDataSet->post();
    ++FContador;
    if (FContador >= RowsToCommit && FTargetDataSet->cachedUpdates()) {
        GravarDataSet(*FTargetDataSet);
        FContador = 1;
    }
}

void TznImporterController::localizarOuAcrescentar()
{
    TDataSet &origem = FFileParser->MemTable();
    for (const QString &chave : std::as_const(FKeyFields)) {
        // The map is sorted by column, so when several columns feed the key field only the lowest
        // is tried.
        for (const auto &[coluna, mapa] : FColFieldMap) {
            if (mapa->FieldName.compare(chave, Qt::CaseInsensitive) != 0)
                continue;
            // An empty cell is null: it matches no row (not the rows whose key is empty).
            if (coluna >= origem.fieldCount() || origem.field(coluna).isNull())
                break;
            if (FTargetDataSet->findField(chave)
                && FTargetDataSet->locate(chave, origem.field(coluna).asString())) {
                FTargetDataSet->edit();
                return;
            }
            // Leaves only the column loop; the next key still gets its turn.
            break;
        }
    }
    // Also reached when no key field was named: then each file row becomes a new one.
    FTargetDataSet->append();
}

void TznImporterController::escreverCampos()
{
    TDataSet &origem = FFileParser->MemTable();
    for (const auto &[coluna, mapa] : FColFieldMap) {
        TField *campo = FTargetDataSet->findField(mapa->FieldName);
        if (!campo || coluna >= origem.fieldCount() || origem.field(coluna).isNull())
            continue;
        try {
            const QString texto = origem.field(coluna).asString();
            QVariant valor;
            switch (mapa->ValueType) {
            case vtContent: valor = texto; break;
            case vtList: valor = mapa->GetValueOption(texto); break;
            case vtForeignKey: valor = mapa->GetFkValue(texto); break;
            }
            // A text unknown to the list or the other table gives null, and the field keeps its
            // value instead of being cleared.
            if (!valor.isNull() && valor.isValid())
                escrever(*campo, valor);
        } catch (const std::exception &) {
            // A value that cannot be translated or written leaves that field alone.
        }
    }
}

void TznImporterController::terminar()
{
    // Cleared first, so the destructor does not finish the import a second time if closing raises.
    FImportando = false;
    TDataSet &origem = FFileParser->MemTable();
    struct Retomar
    {
        TDataSet &t;
        // Runs even when closing the target raises.
        ~Retomar() { t.enableControls(); }
    } retomar{origem};
    if (FFechadoNoInicio)
        FTargetDataSet->close();
}

void TznImporterController::falhou(const std::exception &anErro)
{
    FLastError = QString::fromUtf8(anErro.what());
    // Drops the row caught between edit or append and its post.
    if (FTargetDataSet->state() == dsEdit || FTargetDataSet->state() == dsInsert) {
        try {
            FTargetDataSet->cancel();
        } catch (...) {
        }
    }
    try {
        terminar();
    } catch (...) {
    }
    // Raises the caller's exception again, so this method may only be called from inside a catch
    // block.
    throw;
}
