/*
 * Serves the program's stored settings and writes them back. The row of CONFIG is held twice:
 * qrViewConfig answers the accessors, while qrConfig is the editable copy whose changes wait in
 * memory until they are applied. Every save here is therefore followed by reopening the view, or
 * the accessors would go on giving the old values. The settings dialog, the access password and
 * the choice of a sending account build on these two copies. Dialogs are reached through a set of
 * installed functions, so this code needs no screen classes.
 */
#include "app/TConfigData.h"

#include "app/App.Consts.h"
#include "app/TContaEmail.h"
#include "app/TSettings.h"
#include "app/znEncryption.h"
#include "contacts/TConfigCliForController.h"
#include "data/DB.Utils.h"
#include "data/TConnection.h"
#include "data/TransacaoUnica.h"
#include "data/TrocaArquivoDados.h"
#include "data/fb/FbDatabase.h"
#include "base/kxDialogs.h"
#include "base/znDialogs.h"
#include "base/znMemIniFileUtils.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

TConfigData *ConfigData = nullptr;

const QString TConfigData::NomeContaServico = QStringLiteral("(Conta de Serviço Ostrel)");

namespace {

// Every column of CONFIG, in the order the editable copy reads and writes them.
const QStringList ConfigColumns = {
    QStringLiteral("ID"), QStringLiteral("MOEDA_DEF_ID"), QStringLiteral("TIPO_ACESSO"),
    QStringLiteral("CHAVE_ACESSO"), QStringLiteral("OPCAO_CPF"), QStringLiteral("CONF_CLIENTE"),
    QStringLiteral("CONF_PLANCONTA"), QStringLiteral("CRIADO"), QStringLiteral("ATUALIZADO"),
    QStringLiteral("PRIMEIRO_USO"), QStringLiteral("UTILIZAR_LETRAS_SEQ"), QStringLiteral("VER_APLICACAO"),
    QStringLiteral("SALDO_CARTAO"), QStringLiteral("USAR_VENCFATURA_RESFIN"), QStringLiteral("PLAN_ORC_PADRAO_ID"),
    QStringLiteral("REMETENTE_EMAIL"), QStringLiteral("REMETENTE_NOME"), QStringLiteral("SERVIDOR"),
    QStringLiteral("PORTA"), QStringLiteral("USUARIO"), QStringLiteral("SENHA"), QStringLiteral("SSL"),
    QStringLiteral("TLS"), QStringLiteral("EMAIL_CONFIG_OK"), QStringLiteral("FAT_FECHADA_REL"),
    QStringLiteral("CT_EMAIL_PADRAO_ID"), QStringLiteral("CT_EMAIL_BOLETO_ID"), QStringLiteral("CT_EMAIL_REL_ID"),
    QStringLiteral("CLI_TIPO_EDICAO"), QStringLiteral("CLI_END_PRI_LB"), QStringLiteral("CLI_END_ENT_LB"),
    QStringLiteral("CLI_END_FIN_LB"), QStringLiteral("CLI_CONTATO_NOT_NULL"), QStringLiteral("CLI_TELEFONE_NOT_NULL"),
    QStringLiteral("CLI_EMAIL_NOT_NULL"), QStringLiteral("CLI_PLANCONTA_NOT_NULL"), QStringLiteral("CLI_CCUSTO_NOT_NULL")};

// The view leaves out the row key, the first-use flag and the payee-form rules.
const QString SqlViewConfig = QStringLiteral(
    "select c.MOEDA_DEF_ID, c.TIPO_ACESSO, c.CHAVE_ACESSO, c.OPCAO_CPF, c.CONF_CLIENTE, c.CONF_PLANCONTA,\n"
    "  c.CRIADO, c.ATUALIZADO, c.UTILIZAR_LETRAS_SEQ, c.VER_APLICACAO, c.SALDO_CARTAO,\n"
    "  c.USAR_VENCFATURA_RESFIN, c.PLAN_ORC_PADRAO_ID, c.REMETENTE_EMAIL, c.REMETENTE_NOME, c.SERVIDOR,\n"
    "  c.PORTA, c.USUARIO, c.SENHA, c.SSL, c.TLS, c.EMAIL_CONFIG_OK, c.FAT_FECHADA_REL,\n"
    "  c.CT_EMAIL_PADRAO_ID, c.CT_EMAIL_BOLETO_ID, c.CT_EMAIL_REL_ID, c.CLI_TIPO_EDICAO,\n"
    "  c.CLI_END_PRI_LB, c.CLI_END_ENT_LB, c.CLI_END_FIN_LB, m.SIGLA as MOEDA_SIGLA\n"
    "from CONFIG c\n"
    "left join MOEDA m on m.ID = c.MOEDA_DEF_ID\n"
    "order by c.ID\n"
    "rows 1");

// Read apart from the view, which leaves these columns out; LoadConfigCliFor opens it for a moment
// and closes it again.
const QString SqlGetConfigCliFor = QStringLiteral(
    "select CLI_CONTATO_NOT_NULL, CLI_TELEFONE_NOT_NULL, CLI_EMAIL_NOT_NULL, CLI_PLANCONTA_NOT_NULL,\n"
    "  CLI_CCUSTO_NOT_NULL\n"
    "from CONFIG\n"
    "order by ID\n"
    "rows 1");

// Serves both qrConfigCom, the editable copy, and qrViewConfigCom, which answers the payee
// defaults.
const QString SqlConfigCom = QStringLiteral(
    "select ID, CLI_PESSOA_PADRAO, CLI_SEXO_PADRAO, CRIADO, ATUALIZADO\n"
    "from CONFIG_COM\n"
    "order by ID\n"
    "rows 1");
const QString SqlInsConfigCom = QStringLiteral(
    "insert into CONFIG_COM (ID, CLI_PESSOA_PADRAO, CLI_SEXO_PADRAO, CRIADO, ATUALIZADO)\n"
    "values (:ID, :CLI_PESSOA_PADRAO, :CLI_SEXO_PADRAO, :CRIADO, :ATUALIZADO)");
// The row is looked up by OLD_ID, the key before the edit, because ID itself is among the columns
// being set.
const QString SqlUpdConfigCom = QStringLiteral(
    "update CONFIG_COM set ID = :ID, CLI_PESSOA_PADRAO = :CLI_PESSOA_PADRAO, CLI_SEXO_PADRAO = :CLI_SEXO_PADRAO,\n"
    "  CRIADO = :CRIADO, ATUALIZADO = :ATUALIZADO\n"
    "where ID = :OLD_ID");

// ListaMoedas reads the result by position, so the order ID, SIGLA, NOME must not change. The
// second sort key keeps currencies with equal names in a fixed order.
const QString SqlListMoedas = QStringLiteral("select ID, SIGLA, NOME from MOEDA order by NOME, ID");

const QString SqlListResourceStr = QStringLiteral("select NOME, DESCRICAO, VALOR from RESOURCE_STR");

const QString SqlListUsuarios = QStringLiteral(
    "select ID, USUARIO, NOME, GRUPO_ID, INATIVO, CRIADO, ATUALIZADO\n"
    "from USUARIOS\n"
    "where INATIVO = 0\n"
    "order by NOME");

// Shared by the plain list and by the second half of the union below. It must stay above both,
// since constants of one file are initialised from top to bottom. A column added here also needs a
// place in the union's constant row, in the same position and with a matching type.
const QString ContaEmailColumns = QStringLiteral(
    "ce.ID, ce.NOME, ce.REM_EMAIL, ce.REM_NOME, ce.SMTP, ce.PORTA, ce.USUARIO, ce.SENHA, ce.SSL, ce.TLS,\n"
    "  ce.TESTE_OK, ce.USUARIO_ID, ce.PUBLICO, ce.ASSINATURA");

// %Condition1 is a macro, SQL text put in before the query opens; GetContaEmail, for instance,
// fills it with "ce.ID = 7" for account 7.
const QString SqlContasEmail = QStringLiteral("select ") + ContaEmailColumns + QStringLiteral(
    "\nfrom CONTA_EMAIL ce\n"
    "where %Condition1\n"
    "order by ce.NOME");

// The service account's constant row first, then the accounts; ordered by the name column.
const QString SqlContasEmailServ = QStringLiteral(
    "select cast(-2 as integer) as ID, cast(:pNomeServico as varchar(100)) as NOME,\n"
    "  cast('' as varchar(100)) as REM_EMAIL, cast('' as varchar(100)) as REM_NOME,\n"
    "  cast('' as varchar(100)) as SMTP, cast(0 as integer) as PORTA, cast('' as varchar(100)) as USUARIO,\n"
    "  cast('' as varchar(50)) as SENHA, cast(0 as smallint) as SSL, cast(0 as smallint) as TLS,\n"
    "  cast(1 as smallint) as TESTE_OK, cast(null as integer) as USUARIO_ID, cast(1 as smallint) as PUBLICO,\n"
    "  cast('' as varchar(2000)) as ASSINATURA\n"
    "from RDB$DATABASE\n"
    "where %ComServico\n"
    "union all\n"
    "select ") + ContaEmailColumns + QStringLiteral(
    "\nfrom CONTA_EMAIL ce\n"
    "where %Condition1\n"
    "order by 2");

// The insert and update statements list the account columns themselves, so a new column has to be
// added in both as well as in ContaEmailColumns.
const QString SqlInsContaEmail = QStringLiteral(
    "insert into CONTA_EMAIL (ID, NOME, REM_EMAIL, REM_NOME, SMTP, PORTA, USUARIO, SENHA, SSL, TLS, TESTE_OK,\n"
    "  USUARIO_ID, PUBLICO, ASSINATURA)\n"
    "values (:ID, :NOME, :REM_EMAIL, :REM_NOME, :SMTP, :PORTA, :USUARIO, :SENHA, :SSL, :TLS, :TESTE_OK,\n"
    "  :USUARIO_ID, :PUBLICO, :ASSINATURA)");
const QString SqlUpdContaEmail = QStringLiteral(
    "update CONTA_EMAIL set ID = :ID, NOME = :NOME, REM_EMAIL = :REM_EMAIL, REM_NOME = :REM_NOME, SMTP = :SMTP,\n"
    "  PORTA = :PORTA, USUARIO = :USUARIO, SENHA = :SENHA, SSL = :SSL, TLS = :TLS, TESTE_OK = :TESTE_OK,\n"
    "  USUARIO_ID = :USUARIO_ID, PUBLICO = :PUBLICO, ASSINATURA = :ASSINATURA\n"
    "where ID = :OLD_ID");
const QString SqlDelContaEmail = QStringLiteral("delete from CONTA_EMAIL where ID = :OLD_ID");

// The service account's settings, in the machine-wide file; none has a value built in.
const QString SecaoContaServico = QStringLiteral("ContaServicoEmail");

const QString MsgSemContaEmail =
    QStringLiteral("Não foi localizada nenhuma conta de e-mail configurada para enviar o e-mail.");
const QString MsgContaEmailInexistente =
    QStringLiteral("A conta de e-mail configurada para enviar o e-mail (código %1) não existe mais.");

// The select, insert and update of CONFIG are all built from ConfigColumns, so a column added to
// that list reaches the three of them at once.
QString configSelect()
{
    return QStringLiteral("select ") + ConfigColumns.join(QStringLiteral(", "))
           + QStringLiteral("\nfrom CONFIG\norder by ID\nrows 1");
}

QString configInsert()
{
    // The first colon stands in the opening text and the others in the separator, which gives
    // "values (:ID, :MOEDA_DEF_ID, ...)" with one parameter for each column.
    return QStringLiteral("insert into CONFIG (") + ConfigColumns.join(QStringLiteral(", "))
           + QStringLiteral(")\nvalues (:") + ConfigColumns.join(QStringLiteral(", :")) + QStringLiteral(")");
}

QString configModify()
{
    // Each column becomes a pair such as "TIPO_ACESSO = :TIPO_ACESSO". ID is set too, hence the
    // separate OLD_ID in the condition.
    QStringList sets;
    for (const QString &c : ConfigColumns)
        sets << c + QStringLiteral(" = :") + c;
    return QStringLiteral("update CONFIG set ") + sets.join(QStringLiteral(", "))
           + QStringLiteral("\nwhere ID = :OLD_ID");
}

// A missing key and one holding only blanks both come back empty, which ContaServicoConfigurada
// counts as not given.
QString serviceSetting(const QString &aKey)
{
    return ReadIniString(Settings->ApplicationSettingsFileName(), SecaoContaServico, aKey, QString()).trimmed();
}

} // namespace

// Only connects each query to its SQL, its update statements and its events, then opens the
// configuration view and loads the named texts. The other queries stay closed until something
// needs them.
TConfigData::TConfigData(QObject *parent) : QObject(parent)
{
    qrViewConfig.setObjectName(QStringLiteral("qrViewConfig"));
    qrViewConfig.setHSQL(SqlViewConfig);

    qrConfig.setObjectName(QStringLiteral("qrConfig"));
    qrConfig.setHSQL(configSelect());
    updConfig = TUpdateSQL(configInsert(), configModify(), QStringLiteral("delete from CONFIG where ID = :OLD_ID"));
    qrConfig.setUpdateObject(&updConfig);
    // With cached updates a post stays in memory. That lets the settings dialog be cancelled by
    // closing the query, and lets several queries be written together.
    qrConfig.setCachedUpdates(true);

    qrGetConfigCliFor.setObjectName(QStringLiteral("qrGetConfigCliFor"));
    qrGetConfigCliFor.setHSQL(SqlGetConfigCliFor);
    qrListResourceStr.setObjectName(QStringLiteral("qrListResourceStr"));
    qrListResourceStr.setHSQL(SqlListResourceStr);
    qrListUsuarios.setObjectName(QStringLiteral("qrListUsuarios"));
    qrListUsuarios.setHSQL(SqlListUsuarios);

    qrContasEmail.setObjectName(QStringLiteral("qrContasEmail"));
    qrContasEmail.setHSQL(SqlContasEmail);
    updContasEmail = TUpdateSQL(SqlInsContaEmail, SqlUpdContaEmail, SqlDelContaEmail);
    qrContasEmail.setUpdateObject(&updContasEmail);
    // The accounts are cached like CONFIG, so EditarConfig can write both in the same call.
    qrContasEmail.setCachedUpdates(true);
    qrViewContasEmail.setObjectName(QStringLiteral("qrViewContasEmail"));
    qrViewContasEmail.setHSQL(SqlContasEmail);
    qrViewContasEmailServ.setObjectName(QStringLiteral("qrViewContasEmailServ"));
    qrViewContasEmailServ.setHSQL(SqlContasEmailServ);
    qrViewContasEmailServ.beforeOpen = [this](TDataSet &) {
        // The service account is listed only when its settings are given.
        qrViewContasEmailServ.MacroByName(QStringLiteral("ComServico"))
            .setAsString(ContaServicoConfigurada() ? QStringLiteral("0=0") : QStringLiteral("1=0"));
        // The account name goes in as a parameter, not as macro text, so its parentheses and
        // accents need no quoting.
        qrViewContasEmailServ.paramByName(QStringLiteral("pNomeServico")).setAsString(NomeContaServico);
    };
    qrSelContaEmail.setObjectName(QStringLiteral("qrSelContaEmail"));
    qrSelContaEmail.setHSQL(SqlContasEmail);

    // A data file without its row gets the one every data file has (ID 1, required flags off).
    qrConfig.onNewRecord = [](TDataSet &ds) {
        ds.fieldByName(QStringLiteral("ID")).setAsInteger(1);
        for (const char *name : {"PRIMEIRO_USO", "UTILIZAR_LETRAS_SEQ", "SSL", "TLS", "EMAIL_CONFIG_OK"})
            ds.fieldByName(QLatin1String(name)).setAsInteger(0);
    };
    qrConfigCom.setObjectName(QStringLiteral("qrConfigCom"));
    qrConfigCom.setHSQL(SqlConfigCom);
    updConfigCom = TUpdateSQL(SqlInsConfigCom, SqlUpdConfigCom, QStringLiteral("delete from CONFIG_COM where ID = :OLD_ID"));
    qrConfigCom.setUpdateObject(&updConfigCom);
    qrConfigCom.setCachedUpdates(true);
    qrConfigCom.onNewRecord = [](TDataSet &ds) { ds.fieldByName(QStringLiteral("ID")).setAsInteger(1); };
    qrViewConfigCom.setObjectName(QStringLiteral("qrViewConfigCom"));
    qrViewConfigCom.setHSQL(SqlConfigCom);

    ConfigData = this;
    // This view stays open after construction, since the accessors read from it; while it is
    // closed they give their defaults.
    qrViewConfig.open();
    LoadDbResourceStr();
}

TConfigData::~TConfigData()
{
    qrListResourceStr.close();
    // Another instance may have taken the global pointer since, and that one must stay reachable.
    if (ConfigData == this)
        ConfigData = nullptr;
}

// Reads all of RESOURCE_STR into a new map, so names deleted from the table disappear on a reload.
// If a name occurs twice, the row read last wins.
void TConfigData::LoadDbResourceStr()
{
    FResourceStrList = std::make_unique<QHash<QString, QString>>();
    try {
        qrListResourceStr.close();
        qrListResourceStr.open();
        for (qrListResourceStr.first(); !qrListResourceStr.eof(); qrListResourceStr.next())
            FResourceStrList->insert(qrListResourceStr.fieldByName(QStringLiteral("NOME")).asString(),
                                     qrListResourceStr.fieldByName(QStringLiteral("VALOR")).asString());
    } catch (...) {
        // The query is closed before the error goes on to the caller. The map exists by then, so
        // GetResourceStr still works, with the texts read up to that point.
        qrListResourceStr.close();
        throw;
    }
    qrListResourceStr.close();
}

void TConfigData::LerPreferencias()
{
    // A user who never stored the preference gets 1, the same value the field starts with before
    // this method runs.
    FResFinProxFatCartao = Settings->LoadIntUserProp(QStringLiteral("ResFinanceiro"), QStringLiteral("ProxFatCartao"), 1);
}

void TConfigData::SetResFinProxFatCartao(int value)
{
    FResFinProxFatCartao = value;
    Settings->StoreIntUserProp(QStringLiteral("ResFinanceiro"), QStringLiteral("ProxFatCartao"), value);
}

// The single place where a closed view, a missing row and a null column are turned into a default.
// For example, MoedaDefID asks for 0 and PlanOrcPadraoId for -1, so each caller picks a value that
// means "none" to it.
int TConfigData::intOr(const char *aField, int aNull)
{
    if (!qrViewConfig.active() || qrViewConfig.isEmpty())
        return aNull;
    const TField &f = qrViewConfig.fieldByName(QLatin1String(aField));
    return f.isNull() ? aNull : f.asInteger();
}

// Only 1 counts as on: a null column becomes 0 and so off, and any other number is off as well.
bool TConfigData::flag(const char *aField) { return intOr(aField, 0) == 1; }

QString TConfigData::viewText(const char *aField)
{
    if (!qrViewConfig.active() || qrViewConfig.isEmpty())
        return QString();
    return qrViewConfig.fieldByName(QLatin1String(aField)).asString();
}

int TConfigData::MoedaDefID() { return intOr("MOEDA_DEF_ID", 0); }
QString TConfigData::MoedaDefSigla() { return viewText("MOEDA_SIGLA"); }
bool TConfigData::VerCliente() { return flag("CONF_CLIENTE"); }
bool TConfigData::VerPlanConta() { return flag("CONF_PLANCONTA"); }
bool TConfigData::PodeCpfInvalido() { return flag("OPCAO_CPF"); }
bool TConfigData::CalculaSaldoCartao() { return flag("SALDO_CARTAO"); }
bool TConfigData::UsarVencFatResDesp() { return flag("USAR_VENCFATURA_RESFIN"); }
bool TConfigData::UsarFatFechadaRel() { return flag("FAT_FECHADA_REL"); }
int TConfigData::PlanOrcPadraoId() { return intOr("PLAN_ORC_PADRAO_ID", -1); }
int TConfigData::TipoAcesso() { return intOr("TIPO_ACESSO", 0); }

void TConfigData::EditarConfigRegistro()
{
    // An open copy is left as it is. RegistrarSenha and MudarProtecaoAcesso come through here in
    // the middle of an edit, and reopening would throw away what the dialog has already changed.
    if (!qrConfig.active())
        qrConfig.open();
    qrConfig.Editar();
}

void TConfigData::GravarConfig()
{
    // The pending changes must be written first; reopening the view before that would only read
    // the old row again.
    Connection->ApplyUpdates(&qrConfig);
    ReabrirDataSet(qrViewConfig);
}

bool TConfigData::ChangePlanOrcPadrao(int aNewId)
{
    if (aNewId == PlanOrcPadraoId())
        return false;
    // Closing the copy drops whatever an earlier edit left in it, so the save below starts from
    // the stored row and carries only the new budget.
    qrConfig.close();
    EditarConfigRegistro();
    qrConfig.fieldByName(QStringLiteral("PLAN_ORC_PADRAO_ID")).setAsInteger(aNewId);
    qrConfig.post();
    GravarConfig();
    return false;
}

// Fills the object only when the row could be read; with no row it keeps the values it had, and
// the result is false. The pointer is used without a test, so it must not be null.
bool TConfigData::LoadConfigCliFor(TConfigCliFor *aConfigCliFor)
{
    bool ok = false;
    try {
        qrGetConfigCliFor.close();
        qrGetConfigCliFor.open();
        if (!qrGetConfigCliFor.isEmpty()) {
            auto on = [this](const char *name) {
                // A null column counts as not required, as does any value other than 1.
                const TField &f = qrGetConfigCliFor.fieldByName(QLatin1String(name));
                return !f.isNull() && f.asInteger() == 1;
            };
            aConfigCliFor->SetContatoNotNull(on("CLI_CONTATO_NOT_NULL"));
            aConfigCliFor->SetTelefoneNotNull(on("CLI_TELEFONE_NOT_NULL"));
            aConfigCliFor->SetEmailNotNull(on("CLI_EMAIL_NOT_NULL"));
            aConfigCliFor->SetPlanContaNotNull(on("CLI_PLANCONTA_NOT_NULL"));
            aConfigCliFor->SetCCustoNotNull(on("CLI_CCUSTO_NOT_NULL"));
            ok = true;
        }
    } catch (const std::exception &) {
        // The payee forms then require nothing beyond their own rules.
        ok = false;
    }
    // Reached after success and failure alike, since errors derived from std::exception are
    // swallowed above.
    qrGetConfigCliFor.close();
    return ok;
}

QString TConfigData::GetResourceStr(const QString &aName) const
{
    // The two fallback texts differ: this one means the map was never created, the next that the
    // map has no such name.
    if (!FResourceStrList)
        return QStringLiteral("(Sem recurso)");
    return FResourceStrList->value(aName, QStringLiteral("(Indefenido)"));
}

namespace {
// One set for the whole program, outside the class instance, so it can be installed before a
// TConfigData exists. Each function may be empty, and calling an empty std::function throws, which
// is why callers test it first.
TDialogosConfig g_dialogos;
}

void TConfigData::SetDialogos(const TDialogosConfig &aDialogos) { g_dialogos = aDialogos; }
const TDialogosConfig &TConfigData::Dialogos() { return g_dialogos; }

bool TConfigData::ExecuteLogin()
{
    // The type comes from the stored row, so a protection change still pending in qrConfig does
    // not count yet.
    if (TipoAcesso() != 1)
        return true;
    return g_dialogos.VerSenhaLogin && g_dialogos.VerSenhaLogin();
}

bool TConfigData::SenhaConfere(const QString &Senha)
{
    // The key column holds the MD5 text of the password, as RegistrarSenha writes it. Without a
    // key no password matches, not even an empty one.
    const QString chave = viewText("CHAVE_ACESSO");
    return !chave.isEmpty() && MD5Hex(Senha) == chave;
}

// Same test as SenhaConfere, but against the editable copy: within the settings dialog a password
// just changed is the one that must match, although it is not saved yet.
bool TConfigData::ConfSenhaConfere(const QString &Senha)
{
    if (!qrConfig.active() || qrConfig.isEmpty())
        return false;
    const QString chave = qrConfig.fieldByName(QStringLiteral("CHAVE_ACESSO")).asString();
    return !chave.isEmpty() && MD5Hex(Senha) == chave;
}

bool TConfigData::RegistrarSenha(QWidget *AOwner, bool Alterar)
{
    QString senha;
    if (!g_dialogos.ReceberSenha || !g_dialogos.ReceberSenha(AOwner, Alterar, senha))
        return false;
    // Only the pending copy gets the new key. It reaches the data file when the caller saves, and
    // cancelling the settings dialog drops it.
    EditarConfigRegistro();
    qrConfig.fieldByName(QStringLiteral("CHAVE_ACESSO")).setAsString(MD5Hex(senha));
    return true;
}

bool TConfigData::AlterarSenha(QWidget *AOwner) { return RegistrarSenha(AOwner, true); }

// Four cases: checked without a key asks for a new password; unchecked with a key asks for the
// current one; in the other two the box already agrees with the key and no dialog opens.
bool TConfigData::MudarProtecaoAcesso(QWidget *AOwner, bool aMarcado)
{
    EditarConfigRegistro();
    TField &chave = qrConfig.fieldByName(QStringLiteral("CHAVE_ACESSO"));
    bool marcado = aMarcado;
    if (aMarcado && chave.isNull()) {
        // The box cannot stay checked without a key.
        marcado = RegistrarSenha(AOwner, false);
    } else if (!aMarcado && !chave.isNull()) {
        QString senha;
        if (!g_dialogos.LerSenha || !g_dialogos.LerSenha(senha)) {
            // With the password dialog cancelled or not installed the box goes back to checked,
            // and the key is left alone.
            marcado = true;
        } else if (ConfSenhaConfere(senha)) {
            // The key is cleared to null, not to empty text, because the test above takes null as
            // "no key" when the box is next checked.
            chave.clear();
        } else {
            marcado = true;
            InformationDialog(QStringLiteral("Senha incorreta."), QString(), QStringLiteral("OK"), QString());
        }
    }
    // Stored in every case, so the access type follows the box's final state and not the click: a
    // cancelled new password gives 0, a wrong current one gives 1.
    qrConfig.fieldByName(QStringLiteral("TIPO_ACESSO")).setAsInteger(marcado ? 1 : 0);
    return marcado;
}

// Picks the account for a use, with the default account as second choice. If target 5 has a null
// CT_EMAIL_REL_ID, the 0 leads to CT_EMAIL_PADRAO_ID; if it holds 3, the result is 3. A negative
// stored id such as -2, the service account, is kept. Targets other than 1 and 5 stay at -1 and do
// not fall back to the default.
int TConfigData::ContaEmailIdDe(int aTarget)
{
    int id = -1;
    if (aTarget == 1)
        id = intOr("CT_EMAIL_BOLETO_ID", 0);
    else if (aTarget == 5)
        id = intOr("CT_EMAIL_REL_ID", 0);
    if (id == 0)
        id = intOr("CT_EMAIL_PADRAO_ID", 0);
    return id;
}

bool TConfigData::ContaServicoConfigurada()
{
    // All four settings are needed; one empty value hides the account from the list and makes
    // GetContaEmailServ return null.
    for (const char *key : {"Email", "SMTP", "Usuario", "Senha"})
        if (serviceSetting(QLatin1String(key)).isEmpty())
            return false;
    return true;
}

std::unique_ptr<TContaEmail> TConfigData::GetContaEmailServ()
{
    if (!ContaServicoConfigurada())
        return nullptr;
    // The account exists in no table, hence the id -1. It uses port 587 with SSL off and TLS on,
    // and counts as already tested. Its password is taken as written in the settings file, while
    // those of CONTA_EMAIL are decoded first.
    return std::make_unique<TContaEmail>(
        -1, QStringLiteral("Conta de serviço"), QStringLiteral("Relatório ") + NomeProdutoEdicao,
        serviceSetting(QStringLiteral("Email")), serviceSetting(QStringLiteral("SMTP")), 587,
        serviceSetting(QStringLiteral("Usuario")), serviceSetting(QStringLiteral("Senha")), false, true, true,
        QString(38, QLatin1Char('-')) + QStringLiteral("\r\nEnviado com ") + TituloProduto);
}

TConfigModules TConfigData::TodosModulos()
{
    // A page added to TConfigModule appears in the full settings dialog only once it is listed
    // here too.
    return {cmGeral, cmClientes, cmComercial, cmEstoque, cmProdutos, cmFinanceiro, cmEmail, cmNfe};
}

bool TConfigData::EditarConfig() { return EditarConfig(TodosModulos()); }

bool TConfigData::EditarConfig(const TConfigModules &aModules)
{
    if (!g_dialogos.ShowConfig)
        return false;
    // Fresh copies: anything left pending by an earlier edit is dropped.
    qrConfig.close();
    qrConfigCom.close();
    qrConfig.open();
    qrConfigCom.open();
    // Closing the copies is also how changes are dropped, as cached updates that were not applied
    // go with the query.
    auto fechar = [this] {
        qrConfig.close();
        qrConfigCom.close();
    };

    QString novaPasta;
    int resultado = kit::mrCancel;
    try {
        resultado = g_dialogos.ShowConfig(aModules, novaPasta);
    } catch (...) {
        // Without this, a failing dialog would leave its half-made changes open for the next
        // EditarConfigRegistro to pick up.
        fechar();
        throw;
    }
    if (resultado != kit::mrOk) {
        fechar();
        return false;
    }

    // Only a row the dialog changed gets its stamp.
    const QDateTime agora = QDateTime::currentDateTime();
    for (THIBQuery *ds : {&qrConfig, &qrConfigCom}) {
        // The dialog may leave a row still in edit, not yet posted, so the state is tested as well
        // as the pending updates. A row nobody touched is skipped and keeps its old date.
        if (ds->state() == dsEdit || ds->state() == dsInsert || ds->updatesPending()) {
            EditarDataSet(*ds);
            ds->fieldByName(QStringLiteral("ATUALIZADO")).setValue(agora);
        }
    }
    // The accounts join the same save only if their query was opened; all the queries in the list
    // are written together.
    QList<TDataSet *> gravar{&qrConfig, &qrConfigCom};
    if (qrContasEmail.active())
        gravar << &qrContasEmail;
    // A failure rolls everything back and reaches the caller; the copies stay open.
    GravarDataSets(gravar);

    if (!novaPasta.isEmpty()) {
        WarningDialog(QStringLiteral("Atenção: O ") + TituloProduto
                          + QStringLiteral(" precisa ser reiniciado para aplicar as configurações."),
                      QString(), QStringLiteral("OK"), QString());
        // The copy is made after the save, so the file in the new folder already carries the
        // settings just confirmed.
        if (CopiarArquivoDados(novaPasta)) {
            fechar();
            if (g_dialogos.Reiniciar)
                g_dialogos.Reiniciar();
            return true;
        }
        // A failed copy does not undo the settings: they are saved already, so the code goes on to
        // refresh the views and returns true.
        ErrorDialog(QStringLiteral("Não foi possível copiar o arquivo de dados para a pasta indicada."), QString(),
                    QStringLiteral("OK"), QString());
    }

    ReabrirDataSet(qrViewConfig);
    // These two views are opened on demand; one that is closed will read the new values when it is
    // first opened.
    if (qrViewConfigCom.active())
        ReabrirDataSet(qrViewConfigCom);
    if (qrViewContasEmail.active())
        ReabrirDataSet(qrViewContasEmail);
    // The payee rules live in an object of their own, filled from the database, and would stay at
    // the old values without this reload.
    if (ConfigCliForController && ConfigCliForController->ConfigCliFor())
        LoadConfigCliFor(ConfigCliForController->ConfigCliFor());
    fechar();
    return true;
}

// Opens the view at the first call and leaves it open, so later calls do not query again. A
// missing row gives 0, as a null column would through asInteger.
int TConfigData::CliPessoaPadrao()
{
    if (!qrViewConfigCom.active())
        qrViewConfigCom.open();
    if (qrViewConfigCom.isEmpty())
        return 0;
    return qrViewConfigCom.fieldByName(QStringLiteral("CLI_PESSOA_PADRAO")).asInteger();
}

int TConfigData::CliSexoPadrao()
{
    if (!qrViewConfigCom.active())
        qrViewConfigCom.open();
    if (qrViewConfigCom.isEmpty())
        return 0;
    return qrViewConfigCom.fieldByName(QStringLiteral("CLI_SEXO_PADRAO")).asInteger();
}

QList<QPair<int, QString>> TConfigData::ListaMoedas()
{
    QList<QPair<int, QString>> moedas;
    // A row with ID 1, SIGLA "R$" and NOME "Real" becomes the pair 1 and "R$ - Real".
    for (const QVariantList &linha : ConsultarLinhas(SqlListMoedas))
        moedas.append({linha.at(0).toInt(), linha.at(1).toString() + QStringLiteral(" - ") + linha.at(2).toString()});
    return moedas;
}

QString TConfigData::PastaArquivoDados()
{
    // The connected file comes first, because the path in the settings may already name another
    // one. With neither a connection nor settings the result is empty.
    const QString arquivo = Connection && Connection->Conectado() ? Connection->Database().path()
                            : Settings                            ? Settings->DatabaseName()
                                                                  : QString();
    return arquivo.isEmpty() ? QString() : QFileInfo(arquivo).absolutePath();
}

bool TConfigData::PastaPermiteGravar(const QString &aPasta)
{
    // An empty path is refused by itself, as QDir would take it for the current folder.
    if (aPasta.isEmpty() || !QFileInfo(aPasta).isDir())
        return false;
    // A name of its own: a file of the user's in that folder is never touched.
    QTemporaryFile teste(QDir(aPasta).filePath(QStringLiteral("talvoro-teste-XXXXXX.txt")));
    if (!teste.open())
        return false;
    const QByteArray linha("Movendo arquivo de dados.\r\n");
    // Written data may still sit in a buffer, so a full disk can show only at the flush. The
    // temporary file is removed when the object goes out of scope.
    return teste.write(linha) == linha.size() && teste.flush();
}

// Compares real locations, so links and ".." do not matter: "/dados/x/.." equals "/dados" when
// both exist.
bool TConfigData::MesmaPasta(const QString &aPasta1, const QString &aPasta2)
{
    auto normal = [](const QString &p) {
        const QFileInfo info(p);
        const QString canonica = info.canonicalFilePath();
        // The canonical path is empty for a folder that does not exist; the cleaned absolute path
        // stands in, so that two missing folders do not compare as equal.
        return canonica.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonica;
    };
    return normal(aPasta1) == normal(aPasta2);
}

bool TConfigData::CopiarArquivoDados(const QString &aPasta)
{
    TConnection &conexao = ConexaoAtual();
    // Path and password are taken before disconnecting, since both are needed to connect again.
    // The password is looked up only for a database on a server, which is never copied here.
    const QString origem = conexao.Database().path();
    const QString senha = TConnection::NomeDeServidor(origem) && Settings ? Settings->SenhaAdministradorBanco() : QString();
    const QString destino = QDir(aPasta).filePath(NomeArquivoDados);
    conexao.Desconectar();
    // The one replace routine: copied beside the target, proved to open, renamed into place.
    const bool copiou = !TConnection::NomeDeServidor(origem) && CopiarSubstituindo(origem, destino, true);
    // Done whether or not the copy worked: the program goes on with the file it had, and the new
    // folder counts from the next start.
    conexao.Conectar(origem, senha);
    // The folder is recorded only after a good copy; otherwise the next start would look for a
    // data file that is not there.
    if (copiou && Settings)
        Settings->SetUserDBFolder(aPasta);
    return copiou;
}

std::unique_ptr<TContaEmail> TConfigData::GetContaEmail(int aTarget)
{
    qrSelContaEmail.close();
    int id = ContaEmailIdDe(aTarget);
    // Only reports may go out through the service account. If its settings are missing, the code
    // falls through and treats -2 like having no account.
    if (aTarget == 5 && id == -2) {
        if (auto servico = GetContaEmailServ())
            return servico;
    }
    if (id < 1) {
        // The user may set up an account on the spot. The id is then looked up again, as
        // EditarConfig has reopened the view it comes from.
        if (ConfirmDialog(MsgSemContaEmail, QString(), QStringLiteral("Configurar uma conta de e-mail"),
                          QStringLiteral("Cancelar"), true)
                == kit::mrYes
            && EditarConfig({cmEmail}))
            id = ContaEmailIdDe(aTarget);
    }
    if (id < 1)
        return nullptr;

    // The id is an int, so the macro text can hold nothing but a number.
    qrSelContaEmail.MacroByName(QStringLiteral("Condition1")).setAsString(QStringLiteral("ce.ID = ") + QString::number(id));
    std::unique_ptr<TContaEmail> conta;
    try {
        qrSelContaEmail.open();
        if (!qrSelContaEmail.isEmpty()) {
            auto f = [this](const char *name) -> const TField & {
                return qrSelContaEmail.fieldByName(QLatin1String(name));
            };
            // The sender's name goes before the address here, the reverse of the column order. The
            // password is kept encoded in the table and decoded only for this object.
            conta = std::make_unique<TContaEmail>(
                f("ID").asInteger(), f("NOME").asString(), f("REM_NOME").asString(), f("REM_EMAIL").asString(),
                f("SMTP").asString(), f("PORTA").asInteger(), f("USUARIO").asString(),
                DecodeText6(f("SENHA").asString()), f("SSL").asInteger() == 1, f("TLS").asInteger() == 1,
                f("TESTE_OK").asInteger() == 1, f("ASSINATURA").asString());
        }
    } catch (...) {
        qrSelContaEmail.close();
        throw;
    }
    qrSelContaEmail.close();
    // The configured id can point to an account deleted since; the query then finds no row, the
    // user is told which id it was, and the caller gets null.
    if (!conta)
        MostrarErro(MsgContaEmailInexistente.arg(id));
    return conta;
}
