/*
 * Keeps files as bytes in the owners' attachment tables and moves them between disk, cached
 * datasets and files written for the user. AbrirAnexos builds a set for one table and record,
 * AddAnexo posts rows into it, and those rows stay pending until the caller applies the set
 * through the insert and delete statements. LerAnexo serves both save methods, which then write to
 * a chosen file or to a private temporary folder. Table names enter the SQL as text, so the
 * functions that insert them pass them through tabelaValida first.
 */
#include "contacts/TAnexosData.h"

#include "data/DB.Utils.h"
#include "data/TConnection.h"
#include "data/TransacaoUnica.h"
#include "data/fb/FbError.h"
#include "base/Gateway.h"
#include "base/kxDialogs.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

TAnexosData *AnexosData = nullptr;

namespace {

// Both % names are text macros that abrirConsulta fills, because a table name cannot be a bound
// parameter.
const QString SqlAnexo = QStringLiteral("select ID, REL_ID, NOME, ARQUIVO, CRIADO from %TableName where %Condition1");
// There is an insert and a delete but no update statement: a stored attachment is not edited in
// place.
const QString SqlInsAnexo = QStringLiteral(
    "insert into %1 (ARQUIVO, CRIADO, ID, NOME, REL_ID) values (:ARQUIVO, :CRIADO, :ID, :NOME, :REL_ID)");
const QString SqlDelAnexo = QStringLiteral("delete from %1 where ID = :OLD_ID");
const QString SqlTotalAnexos = QStringLiteral("select count(*) as TOTAL_ANEXOS from %1 where REL_ID = :pRelId");

const QString MsgFalhaAnexo = QStringLiteral("Não foi possível adicionar o anexo. Tente novamente.");
const QString MsgFalhaSalvar = QStringLiteral("Não foi possível salvar o anexo: ");
const QString MsgFalhaTemp = QStringLiteral("Não foi possível criar o arquivo temporário para o anexo: ");
// Counted in UTF-16 units, as QString::size does, not in encoded bytes.
const int TamanhoNome = 100;

// Only our own five table names ever reach a statement.
QString tabelaValida(const QString &aTableName)
{
    // The normalised form is what gets checked and returned, so " cliente_anexos " yields
    // CLIENTE_ANEXOS.
    const QString t = aTableName.trimmed().toUpper();
    if (!TAnexosData::TabelasAnexos().contains(t))
        throw fb::Error(QStringLiteral("Tabela de anexos desconhecida: ") + aTableName);
    return t;
}

// Shared by the editable sets and the read-only view, so both get the calculated Icon field. It is
// worked out from NOME for a row and not stored: "nota.pdf" gives 3. This has to run before
// abrirConsulta, whose macros belong to the SQL set here.
void prepararConsulta(THIBQuery &q)
{
    q.setHSQL(SqlAnexo);
    q.addCalcField(QStringLiteral("Icon"), ftInteger);
    q.onCalcFields = [](TDataSet &ds) {
        ds.fieldByName(QStringLiteral("Icon"))
            .setAsInteger(TipoArquivoAnexo(ds.fieldByName(QStringLiteral("NOME")).asString()));
    };
}

// Closes first, so a query already open on one record can be pointed at another. The record id is
// formatted from an int, so nothing but digits and a possible minus sign enters the condition.
void abrirConsulta(THIBQuery &q, const QString &aTableName, int aRelID)
{
    q.close();
    q.MacroByName(QStringLiteral("TableName")).setValue(tabelaValida(aTableName));
    q.MacroByName(QStringLiteral("Condition1")).setValue(QStringLiteral("REL_ID = ") + QString::number(aRelID));
    q.open();
}

} // namespace

// The folder part is dropped first, so a point in a folder name is not taken for an extension:
// "a.b/nota" gives empty text, "x.tar.gz" gives ".gz", and ".perfil" is extension from end to end.
QString ExtensaoAnexo(const QString &aNome)
{
    const QString nome = QFileInfo(aNome).fileName();
    const int ponto = nome.lastIndexOf(QLatin1Char('.'));
    return ponto < 0 ? QString() : nome.mid(ponto);
}

int TipoArquivoExtensao(const QString &anExtension)
{
    const QString &ext = anExtension;
    const QString lower = ext.toLower();
    if (lower == QLatin1String(".xml"))
        return 1;
    // The picture test looks at the extension as written.
    if (ext == QLatin1String(".png") || ext == QLatin1String(".jpg") || ext == QLatin1String(".jpeg")
        || ext == QLatin1String(".gif"))
        return 2;
    if (lower == QLatin1String(".pdf"))
        return 3;
    if (lower == QLatin1String(".txt"))
        return 4;
    if (lower == QLatin1String(".xls") || lower == QLatin1String(".xlsx"))
        return 5;
    if (lower == QLatin1String(".doc") || lower == QLatin1String(".docx"))
        return 6;
    return 0;
}

int TipoArquivoAnexo(const QString &aNome) { return TipoArquivoExtensao(ExtensaoAnexo(aNome)); }

QString NomeAnexoGravado(const QString &aFileName)
{
    const QString nome = QFileInfo(aFileName).fileName();
    if (nome.size() <= TamanhoNome)
        return nome;
    // For a 120-character name ending in ".pdf", the first 96 characters are kept and the 4 of the
    // extension follow, 100 in all.
    const QString ext = ExtensaoAnexo(nome);
    // An "extension" of 50 characters or more is treated as ordinary text. Keeping it would leave
    // little of the name, and past 100 characters the count given to left() would turn negative.
    if (ext.size() >= TamanhoNome / 2)
        return nome.left(TamanhoNome);
    return nome.left(TamanhoNome - ext.size()) + ext;
}

// Characters are replaced one for one, so "a/b:c.txt" becomes "a_b_c.txt" and stays a single path
// component.
QString NomeSeguroAnexo(const QString &aNome)
{
    QString nome = aNome;
    for (QChar &c : nome)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QChar(0) || c == QLatin1Char(':'))
            c = QLatin1Char('_');
    // Trimming comes before the test, so a name made of blanks also ends as "anexo".
    nome = nome.trimmed();
    if (nome.isEmpty() || nome == QLatin1String(".") || nome == QLatin1String(".."))
        return QStringLiteral("anexo");
    return nome;
}

// Leaves the set closed; AbrirAnexos opens it afterwards. Cached updates keep posted rows and
// deletions in memory until they are applied through upAnexo. An unknown table throws from here.
TConjuntoAnexos::TConjuntoAnexos(const QString &aTableName, int aRelID, QObject *parent)
    : THIBQuery(parent), FTableName(aTableName), FRelID(aRelID)
{
    setObjectName(QStringLiteral("qrAnexo"));
    prepararConsulta(*this);
    setUpdateObject(&upAnexo);
    setCachedUpdates(true);
    TAnexosData::AtualizarSQLIBUpdate(upAnexo, aTableName);
}

TAnexosData::TAnexosData(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("TAnexosData"));
    // A later instance takes the global over, which is why the destructor resets it only when it
    // still points to itself.
    AnexosData = this;
    qrViewAnexo.setObjectName(QStringLiteral("qrViewAnexo"));
    prepararConsulta(qrViewAnexo);
}

TAnexosData::~TAnexosData()
{
    // The sets have this object as QObject parent but belong to the map. Deleting them here takes
    // them off the parent's child list, so ~QObject does not delete them a second time.
    FConjuntos.clear();
    if (AnexosData == this)
        AnexosData = nullptr;
}

// The names must stay in upper case: tabelaValida compares its upper-cased input with them
// exactly.
const QStringList &TAnexosData::TabelasAnexos()
{
    static const QStringList tabelas{QStringLiteral("LANCAMENTOS_ANEXOS"), QStringLiteral("CONTA_ANEXOS"),
                                     QStringLiteral("CLIENTE_ANEXOS"), QStringLiteral("PROGRAMACAO_ANEXOS"),
                                     QStringLiteral("TRANSFERENCIA_ANEXOS")};
    return tabelas;
}

// Normalises as tabelaValida does but without its check: "cliente_anexos" with record 7 gives
// "CLIENTE_ANEXOS:7", and an unknown table simply finds no set instead of throwing.
QString TAnexosData::chave(const QString &aTableName, int aRelID)
{
    return aTableName.trimmed().toUpper() + QLatin1Char(':') + QString::number(aRelID);
}

void TAnexosData::AtualizarSQLIBUpdate(TUpdateSQL &anUpdate, const QString &aTableName)
{
    // Checked before either statement is assigned, so an unknown table throws and leaves anUpdate
    // as it was.
    const QString tabela = tabelaValida(aTableName);
    anUpdate.InsertSQL = SqlInsAnexo.arg(tabela);
    anUpdate.DeleteSQL = SqlDelAnexo.arg(tabela);
}

// The new set is opened before it enters the map, so if opening throws, the record keeps the set
// it had. The map owns the result: callers must not delete it, and opening the same record again
// ends the life of pointers obtained earlier.
TConjuntoAnexos *TAnexosData::AbrirAnexos(const QString &aTableName, int aRelID)
{
    auto conjunto = std::make_unique<TConjuntoAnexos>(tabelaValida(aTableName), aRelID, this);
    abrirConsulta(*conjunto, aTableName, aRelID);
    auto &lugar = FConjuntos[chave(aTableName, aRelID)];
    lugar = std::move(conjunto);
    return lugar.get();
}

TConjuntoAnexos *TAnexosData::Anexos(const QString &aTableName, int aRelID) const
{
    // Uses find rather than operator[], so asking about a record does not leave an empty entry
    // behind.
    const auto it = FConjuntos.find(chave(aTableName, aRelID));
    return it == FConjuntos.end() ? nullptr : it->second.get();
}

void TAnexosData::FecharAnexos(const QString &aTableName, int aRelID)
{
    // Destroys the set, so pointers to it must not be used afterwards. Closing a record that has
    // no set does nothing.
    FConjuntos.erase(chave(aTableName, aRelID));
}

bool TAnexosData::AddAnexo(TDataSet &aAnexos, int aRelID, const QString &aFileName)
{
    QStringList arquivos;
    if (aFileName.trimmed().isEmpty()) {
        arquivos = kit::Gateway::GetOpenFileNames(nullptr, QString(), QString(), QString());
        if (arquivos.isEmpty())
            return false;
    } else {
        arquivos << aFileName;
    }
    for (const QString &arquivo : std::as_const(arquivos)) {
        QByteArray conteudo;
        QFile f(arquivo);
        bool ok = QFileInfo(arquivo).isFile() && f.open(QIODevice::ReadOnly);
        if (ok) {
            // readAll returns whatever it got even when reading breaks off, so error() is what
            // tells a complete file from a partial one.
            conteudo = f.readAll();
            ok = f.error() == QFileDevice::NoError;
        }
        if (!ok) {
            MostrarErro(MsgFalhaAnexo);
            // Rows posted for earlier files of the batch remain in the set; false does not mean
            // that nothing was added.
            return false;
        }
        aAnexos.append();
        // The ID is drawn now and not when the set is applied, so LerAnexo can find a row that is
        // still pending.
        aAnexos.fieldByName(QStringLiteral("ID")).setAsInteger(Connection->IdGenerator());
        aAnexos.fieldByName(QStringLiteral("ARQUIVO")).setAsBytes(conteudo);
        aAnexos.fieldByName(QStringLiteral("REL_ID")).setAsInteger(aRelID);
        aAnexos.fieldByName(QStringLiteral("NOME")).setAsString(NomeAnexoGravado(arquivo));
        aAnexos.fieldByName(QStringLiteral("CRIADO")).setAsDateTime(QDateTime::currentDateTime());
        aAnexos.post();
    }
    return true;
}

// An empty list gives false, and a blank entry opens the file picker through AddAnexo.
bool TAnexosData::AddArquivos(TDataSet &aAnexos, int aRelID, const QStringList &FileNames)
{
    bool resultado = false;
    for (const QString &f : FileNames) {
        resultado = AddAnexo(aAnexos, aRelID, f);
        if (!resultado)
            break;
    }
    return resultado;
}

// The match is exact, so callers pass the extension in lower case with its point: ".pdf" is
// accepted, "pdf" and ".PDF" are not.
bool TAnexosData::AnexoSuportado(const QString &anExtension)
{
    static const QStringList suportadas{QStringLiteral(".txt"), QStringLiteral(".xml"), QStringLiteral(".pdf"),
                                        QStringLiteral(".png"), QStringLiteral(".jpg"), QStringLiteral(".jpeg"),
                                        QStringLiteral(".gif")};
    return suportadas.contains(anExtension);
}

// Scans the rows by index and takes the first with that ID. aNome and aBytes are left alone when
// the result is false.
bool TAnexosData::LerAnexo(const TDataSet &aSource, int anAnexoID, QString &aNome, QByteArray &aBytes)
{
    if (!aSource.active())
        return false;
    const int colId = aSource.fieldByName(QStringLiteral("ID")).index();
    for (int i = 0; i < aSource.recordCount(); ++i) {
        if (aSource.valueAt(i, colId).toInt() != anAnexoID)
            continue;
        aNome = aSource.valueAt(i, aSource.fieldByName(QStringLiteral("NOME")).index()).toString();
        aBytes = aSource.valueAt(i, aSource.fieldByName(QStringLiteral("ARQUIVO")).index()).toByteArray();
        return true;
    }
    return false;
}

QString TAnexosData::GravarArquivoPrivado(const QString &aFolder, const QString &aNome, const QByteArray &aBytes)
{
    const QString caminho = QDir(aFolder).filePath(NomeSeguroAnexo(aNome));
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw fb::Error(f.errorString());
    // Requested while the file is still empty, so that the contents do not go in under the wider
    // default mode.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (f.write(aBytes) != aBytes.size())
        throw fb::Error(f.errorString());
    f.close();
    return caminho;
}

bool TAnexosData::SalvarAnexo(TDataSet &aSource, int anAnexoID)
{
    QString nome;
    QByteArray bytes;
    if (!LerAnexo(aSource, anAnexoID, nome, bytes))
        return false;
    const QString destino = kit::Gateway::GetSaveFileName(nullptr, QStringLiteral("Salvar Anexo "),
                                                          NomeSeguroAnexo(nome),
                                                          QStringLiteral("Todos os arquivos (*.*)"));
    if (destino.isEmpty())
        return false;
    // QSaveFile writes to a temporary file and puts it in place at commit, so a failed write
    // leaves an existing destination file intact.
    QSaveFile f(destino);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        MostrarErro(MsgFalhaSalvar + QStringLiteral("\n\n") + f.errorString());
        return false;
    }
    return true;
}

bool TAnexosData::SalvarAnexoTemp(TDataSet &aSource, int anAnexoId, QString &FileName)
{
    QString nome;
    QByteArray bytes;
    if (!LerAnexo(aSource, anAnexoId, nome, bytes))
        return false;
    try {
        // The folder is made on first use and reused afterwards. QTemporaryDir deletes it with its
        // contents when this object is destroyed, so paths handed out do not outlive it.
        if (!FPastaTemp || !FPastaTemp->isValid()) {
            FPastaTemp = std::make_unique<QTemporaryDir>();
            if (!FPastaTemp->isValid())
                throw fb::Error(FPastaTemp->errorString());
        }
        // One folder per attachment, so two files of the same name do not overwrite each other.
        const QString pasta = FPastaTemp->filePath(QString::number(anAnexoId));
        if (!QDir().mkpath(pasta))
            throw fb::Error(QStringLiteral("A pasta temporária não pôde ser criada."));
        // FileName is assigned only on success. Opening the same attachment again rewrites the
        // same path, for example "12/Anexo-nota.pdf" for row 12.
        FileName = GravarArquivoPrivado(pasta, QStringLiteral("Anexo-") + NomeSeguroAnexo(nome), bytes);
        return true;
    } catch (const std::exception &e) {
        MostrarErro(MsgFalhaTemp + QStringLiteral("\n\n") + QString::fromUtf8(e.what()));
        return false;
    }
}

// Counts rows in the table, not in the sets of FConjuntos, so a file added but not yet applied is
// not seen.
bool TAnexosData::TemAnexos(const QString &aTableName, int aRelID)
{
    return ConsultarValor(SqlTotalAnexos.arg(tabelaValida(aTableName)), {{QStringLiteral("pRelId"), aRelID}}).toInt()
           > 0;
}
