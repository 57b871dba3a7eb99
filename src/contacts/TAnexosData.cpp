#include "contacts/TAnexosData.h"

#include "data/DB.Utils.h"
#include "data/TConnection.h"
#include "base/Gateway.h"
#include "base/kxDialogs.h"
#include "base/kxWindows.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

TAnexosData *AnexosData = nullptr;

namespace {

const QString SqlAnexo = QStringLiteral("select ID, REL_ID, NOME, ARQUIVO, CRIADO from %TableName where %Condition1");
const QString SqlInsAnexo = QStringLiteral(
    "insert into %1 (ARQUIVO, CRIADO, ID, NOME, REL_ID) values (:ARQUIVO, :CRIADO, :ID, :NOME, :REL_ID)");
const QString SqlDelAnexo = QStringLiteral("delete from %1 where ID = :OLD_ID");

const QString MsgFalhaAnexo = QStringLiteral("Não foi possível adicionar o anexo. Tente novamente.");

} // namespace

int TipoArquivoAnexo(const QString &aNome)
{
    const int ponto = aNome.lastIndexOf(QLatin1Char('.'));
    const QString ext = ponto < 0 ? QString() : aNome.mid(ponto);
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

TAnexosData::TAnexosData(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("TAnexosData"));
    AnexosData = this;
    qrAnexo.setObjectName(QStringLiteral("qrAnexo"));
    qrAnexo.setHSQL(SqlAnexo);
    qrAnexo.setUpdateObject(&upAnexo);
    qrAnexo.setCachedUpdates(true);
    qrAnexo.addCalcField(QStringLiteral("Icon"), ftInteger);
    qrAnexo.onCalcFields = [](TDataSet &ds) {
        ds.fieldByName(QStringLiteral("Icon"))
            .setAsInteger(TipoArquivoAnexo(ds.fieldByName(QStringLiteral("NOME")).asString()));
    };
}

TAnexosData::~TAnexosData()
{
    if (AnexosData == this)
        AnexosData = nullptr;
}

void TAnexosData::AtualizarSQLIBUpdate(const QString &aTableName)
{
    const QString tabela = SqlIdentifier(aTableName);
    upAnexo.InsertSQL = SqlInsAnexo.arg(tabela);
    upAnexo.DeleteSQL = SqlDelAnexo.arg(tabela);
}

void TAnexosData::AbrirAnexos(const QString &aTableName, int aRelID)
{
    qrAnexo.close();
    AtualizarSQLIBUpdate(aTableName);
    qrAnexo.MacroByName(QStringLiteral("TableName")).setValue(SqlIdentifier(aTableName));
    qrAnexo.MacroByName(QStringLiteral("Condition1")).setValue(QStringLiteral("REL_ID = ") + QString::number(aRelID));
    qrAnexo.open();
}

bool TAnexosData::AddAnexo(int aRelID, const QString &aFileName)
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
        // Read from a private copy, so that a file another program is writing is read whole.
        const QString pasta = CreateTempWorkFolder();
        const QString nome = QFileInfo(arquivo).fileName();
        const QString copia = QDir(pasta).filePath(nome);
        QFile::remove(copia);
        QByteArray conteudo;
        bool ok = QFile::copy(arquivo, copia);
        if (ok) {
            QFile f(copia);
            ok = f.open(QIODevice::ReadOnly);
            if (ok)
                conteudo = f.readAll();
        }
        QFile::remove(copia);
        if (!ok) {
            MostrarErro(MsgFalhaAnexo);
            return false;
        }
        qrAnexo.append();
        qrAnexo.fieldByName(QStringLiteral("ID")).setAsInteger(Connection->IdGenerator());
        qrAnexo.fieldByName(QStringLiteral("ARQUIVO")).setAsBytes(conteudo);
        qrAnexo.fieldByName(QStringLiteral("REL_ID")).setAsInteger(aRelID);
        qrAnexo.fieldByName(QStringLiteral("NOME")).setAsString(nome.left(100));
        qrAnexo.fieldByName(QStringLiteral("CRIADO")).setAsDateTime(QDateTime::currentDateTime());
        qrAnexo.post();
    }
    return true;
}

bool TAnexosData::AddArquivos(int aRelID, const QStringList &FileNames)
{
    bool resultado = false;
    for (const QString &f : FileNames)
        resultado = AddAnexo(aRelID, f);
    return resultado;
}

bool TAnexosData::AnexoSuportado(const QString &anExtension)
{
    static const QStringList suportadas{QStringLiteral(".txt"), QStringLiteral(".xml"), QStringLiteral(".pdf"),
                                        QStringLiteral(".png"), QStringLiteral(".jpg"), QStringLiteral(".jpeg"),
                                        QStringLiteral(".gif")};
    return suportadas.contains(anExtension);
}
