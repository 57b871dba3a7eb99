/*
 * Brings a data file's schema up to date by comparing its stored version with the steps the
 * program knows. VerifcarTbVersao must run first, as it fills FCurrVersao, which ExecutarScript
 * then hands to the scripts and ArquivoMaisNovo compares. ExecutarAtualizacoesBanco passes this
 * object to the version modules and then to the index, view and totals modules. A failing step
 * does not stop the run: its message is added to ErrosRegistrados and given to OnErro when that
 * hook is set.
 */
#include "data/TUpdateData.h"
#include "data/TConnection.h"
#include "fb/FbDatabase.h"
#include "fb/FbError.h"
#include "fb/FbStatement.h"
#include "fb/FbTransaction.h"
#include "schema/TDBVersao1Data.h"
#include "schema/TDBVersao2Data.h"
#include "schema/TDBVersao3Data.h"
#include "schema/TDBVersao4Data.h"
#include "schema/TDBVersao5Data.h"
#include "schema/TDBVersao6Data.h"
#include "schema/TDBIndicesData.h"
#include "schema/TDBTotaisContaData.h"
#include "schema/TDBVisoesData.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <exception>
#include <tuple>

TUpdateData *UpdateData = nullptr;

namespace {

const QString SqlCriarTbVersao = QStringLiteral(
    "CREATE TABLE DB_VERSAO (V1 INT_DOMAIN, V2 INT_DOMAIN, V3 INT_DOMAIN, V4 INT_DOMAIN);\n"
    "INSERT INTO DB_VERSAO VALUES(1, 0, 0, 999);");
const QString SqlLerVersao = QStringLiteral("select %1, %2, %3, %4 from %5");
const QString TbVersao = QStringLiteral("DB_VERSAO");

} // namespace

TUpdateData::TUpdateData(QObject *parent) : QObject(parent)
{
    // The newest instance becomes the global one.
    UpdateData = this;
}

TUpdateData::~TUpdateData()
{
    // Only the instance still registered clears the pointer; an older one being destroyed leaves
    // its successor in place.
    if (UpdateData == this)
        UpdateData = nullptr;
}

void TUpdateData::VerifcarTbVersao()
{
    fb::Database &db = Connection->Database();
    fb::Transaction &tr = Connection->Transaction();
    if (!Connection->TableExists(TbVersao)) {
        THIBScript hiDBVersao;
        hiDBVersao.Description = QStringLiteral("Cria a tabela para versionar o db");
        hiDBVersao.Terminator = QLatin1Char(';');
        hiDBVersao.AbortOnError = true;
        hiDBVersao.Commit = true;
        hiDBVersao.RollbackOnError = true;
        hiDBVersao.SetIBDatabase(&db, &tr);
        hiDBVersao.Script = SqlCriarTbVersao.split(QLatin1Char('\n'));
        try {
            hiDBVersao.ExecuteScript();
        } catch (const std::exception &) {
            // Not reported: reading the version below tells whether the table is there.
        }
    }
    // The script may have ended the transaction, so it is started again if needed. Both ways out
    // commit, so the read leaves no transaction open even when it fails.
    tr.startIfNeeded();
    try {
        FCurrVersao = LerTbVersao(TbVersao);
    } catch (...) {
        tr.commit();
        throw;
    }
    tr.commit();
}

TVersionNumber TUpdateData::LerTbVersao(const QString &aTable, const TFieldNames &aFieldNames)
{
    TVersionNumber v;
    try {
        fb::Statement st(Connection->Database(), Connection->Transaction());
        // Names of tables and columns cannot be bound as parameters, so they are put into the text
        // after passing through plainIdentifier.
        st.prepare(SqlLerVersao.arg(fb::plainIdentifier(aFieldNames.Major), fb::plainIdentifier(aFieldNames.Minor),
                                    fb::plainIdentifier(aFieldNames.Release), fb::plainIdentifier(aFieldNames.Build),
                                    fb::plainIdentifier(aTable)));
        st.execute();
        // An empty table is not an error: the default TVersionNumber is returned.
        if (st.fetch()) {
            v.Major = st.asInt(0);
            v.Minor = st.asInt(1);
            v.Release = st.asInt(2);
            // Build is text, so a null column gives an empty string, where asInt alone would give
            // a number.
            v.Build = st.isNull(3) ? QString() : QString::number(st.asInt(3));
            st.closeCursor();
        }
    } catch (const std::exception &e) {
        throw fb::Error(QStringLiteral("# Ler TB Versao: %1 -> %2").arg(aTable, fb::errorText(e)));
    }
    return v;
}

QString TUpdateData::MensagemErro(const TVersionNumber &aVersion, const QString &aErro)
{
    return QStringLiteral("Ocorreu um erro ao fazer a atualização do banco de dados: ")
           + aVersion.ToString() + QStringLiteral("\r\n")
           + QStringLiteral("Entre em contato com o suporte técnico informando o erro abaixo: ")
           + QStringLiteral("\r\n\r\n") + aErro;
}

void TUpdateData::ExecutarScript(THIBVersionUpdateScript &aHIBScript)
{
    if (OnAguarde)
        OnAguarde(true);
    try {
        // Only scripts versioned in DB_VERSAO receive the version read at the start; the others
        // run without one. The comparison ignores the case of VersionTable.
        if (aHIBScript.VersionTable.toUpper() == TbVersao)
            aHIBScript.ExecuteScript(FCurrVersao);
        else
            aHIBScript.ExecuteScript();
        // Errors the script merely collected are joined and thrown here, so they are reported by
        // the same handler as a raised exception.
        QString text;
        for (const QString &line : aHIBScript.Errors())
            text += line + QStringLiteral("\r\n");
        if (!text.trimmed().isEmpty())
            throw fb::Error(text);
        // The window repaints between steps; no user input gets in while the file is written.
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    } catch (const std::exception &e) {
        const QString mensagem = MensagemErro(aHIBScript.VersionNumber, fb::errorText(e));
        ErrosRegistrados << mensagem;
        if (OnErro)
            OnErro(mensagem);
    }
    // Reached after success and after a handled failure alike, which pairs it with the
    // OnAguarde(true) above.
    if (OnAguarde)
        OnAguarde(false);
}

TVersionNumber TUpdateData::VersaoDoPrograma()
{
    // The last module's steps are searched from the end for the newest one without a PlainName;
    // named steps do not count towards the version. If none qualifies, the default version is
    // returned.
    const QList<TUpdateStep> passos = TDBVersao6Data().Steps();
    TVersionNumber v;
    for (auto it = passos.crbegin(); it != passos.crend(); ++it) {
        if (it->PlainName.isEmpty()) {
            v.Major = it->Major;
            v.Minor = 0;
            v.Release = it->Release;
            v.Build = QStringLiteral("999");
            break;
        }
    }
    return v;
}

// Meaningful only after VerifcarTbVersao has read the version.
bool TUpdateData::ArquivoMaisNovo() const { return MaisNovaQueOPrograma(FCurrVersao); }

bool TUpdateData::MaisNovaQueOPrograma(const TVersionNumber &aVersao)
{
    const TVersionNumber p = VersaoDoPrograma();
    // Tuples compare field by field from the left, and Build takes no part. With the program at
    // 6.0.10, a file at 6.0.11 or 7.0.1 is newer, while 6.0.10 with another build is not.
    return std::tuple(aVersao.Major, aVersao.Minor, aVersao.Release) > std::tuple(p.Major, p.Minor, p.Release);
}

void TUpdateData::ExecutarAtualizacoesBanco()
{
    // Ascending order matters, since a later version's steps may build on what earlier ones
    // created.
    TDBVersao1Data().DoUpdate(*this);
    TDBVersao2Data().DoUpdate(*this);
    TDBVersao3Data().DoUpdate(*this);
    TDBVersao4Data().DoUpdate(*this);
    TDBVersao5Data().DoUpdate(*this);
    TDBVersao6Data().DoUpdate(*this);
    // These run on every call with no version test here, after the versioned steps have had their
    // turn at the tables.
    TDBIndicesData::Garantir(*this);
    TDBVisoesData::Garantir(*this);
    TDBTotaisContaData::Garantir(*this);
}

void TUpdateData::ReportarErro(const QString &anOQue, const QString &aErro)
{
    // Same wording as MensagemErro, with the name of the work in place of a version number.
    const QString mensagem = QStringLiteral("Ocorreu um erro ao fazer a atualização do banco de dados: ") + anOQue
                             + QStringLiteral("\r\n")
                             + QStringLiteral("Entre em contato com o suporte técnico informando o erro abaixo: ")
                             + QStringLiteral("\r\n\r\n") + aErro;
    ErrosRegistrados << mensagem;
    if (OnErro)
        OnErro(mensagem);
}
