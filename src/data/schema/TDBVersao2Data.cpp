/*
 * Lists the changes that take a data file through releases 1 to 27 of series 2. Each step joins
 * script texts from here with view texts from SchemaViews and names the views to drop for it. The
 * flags passed to the view builders follow the columns present at that point, so a step's place in
 * the list matters as much as its text. Steps 1 to 11 stop the run on an error, while those from
 * 12 on let it continue.
 */
#include "data/schema/TDBVersao2Data.h"
#include "data/schema/SchemaViews.h"

using namespace SchemaViews;

namespace {

// Fills in what the steps of this series have in common. Fields not set here, such as Guard, keep
// the defaults of TUpdateStep until the caller changes them, as 2.0.18 does.
TUpdateStep passo(int release, bool para, const QString &script, const QStringList &viewsToDrop = {})
{
    TUpdateStep s;
    s.Major = 2;
    s.Release = release;
    s.AbortOnError = para;
    s.Script = script;
    s.ViewsToDrop = viewsToDrop;
    return s;
}

const bool Para = true;
const bool Segue = false;

// Firebird 3 refuses a NOT NULL column without a default on a table that has rows: the
// column comes with the value the step sets as its default, which is dropped afterwards.

const QString Sql_2_0_1 = QStringLiteral(R"(ALTER TABLE TIPOCONTA ADD SUB_TIPO TYPE_DOMAIN;
UPDATE TIPOCONTA SET SUB_TIPO = 1;
)");

// The rename has to come before the insert that reuses the old name; the other way round, the new
// type would be renamed as well. Existing accounts stay with the renamed type, which keeps its id
// and the SUB_TIPO 1 given by 2.0.1. The new type's SUB_TIPO 2 is what 2.0.25 looks for.
const QString Sql_2_0_2 = QStringLiteral(R"(UPDATE TIPOCONTA SET DESCRICAO = 'Cartão de Crédito - sem faturas' WHERE DESCRICAO = 'Cartão de Crédito';
INSERT INTO TIPOCONTA (ID, DESCRICAO, SUB_TIPO, CRIADO, ATUALIZADO) VALUES (GEN_ID(ID_GENERATOR, 1), 'Cartão de Crédito', 2, CURRENT_TIMESTAMP, CURRENT_TIMESTAMP);
INSERT INTO TIPOCONTA (ID, DESCRICAO, SUB_TIPO, CRIADO, ATUALIZADO) VALUES (GEN_ID(ID_GENERATOR, 1), 'Investimentos', 4, CURRENT_TIMESTAMP, CURRENT_TIMESTAMP);
)");

// The primary key must be in place before 2.0.4 can point a foreign key of LANCAMENTOS at this
// table.
const QString Sql_2_0_3 = QStringLiteral(R"(CREATE TABLE FATURA_CONTA (
    ID PK_DOMAIN NOT NULL,
    CONTA_ID FK_DOMAIN,
    VENCIMENTO DATE_DOMAIN,
    TOTAL MONEY_DOMAIN,
    NUMERO NUMBER_DOMAIN,
    SITUACAO STATUS_DOMAIN,
    OBSERVACOES MEMO_DOMAIN,
    CRIADO FULLTIME_DOMAIN,
    ATUALIZADO FULLTIME_DOMAIN);
ALTER TABLE FATURA_CONTA ADD PRIMARY KEY (ID);
ALTER TABLE FATURA_CONTA ADD FOREIGN KEY (CONTA_ID) REFERENCES CONTA (ID);
)");

// Column and foreign key are separate texts so that Steps can put LANCAMENTOSLIST between them;
// the view reads the new column and so has to follow this part.
const QString Sql_2_0_4a = QStringLiteral(R"(ALTER TABLE LANCAMENTOS ADD FATURA_ID FK_DOMAIN;
)");
const QString Sql_2_0_4b = QStringLiteral(R"(ALTER TABLE LANCAMENTOS ADD FOREIGN KEY (FATURA_ID) REFERENCES FATURA_CONTA (ID);
)");

const QString Sql_2_0_7 = QStringLiteral(R"(ALTER TABLE CONTA ADD ASSOCIAR_FAT_AUTO STATUS_DOMAIN DEFAULT 0;
UPDATE CONTA SET ASSOCIAR_FAT_AUTO = 0;
ALTER TABLE CONTA ALTER ASSOCIAR_FAT_AUTO DROP DEFAULT;
)");

const QString Sql_2_0_9 = QStringLiteral(R"(ALTER TABLE CONTA ADD PAGAR_FATURA TYPE_DOMAIN;
UPDATE CONTA SET PAGAR_FATURA = 0;
)");

const QString Sql_2_0_10 = QStringLiteral(R"(ALTER TABLE CLIENTE ADD TIPO_CONTRIBUINTE TYPE_DOMAIN;
ALTER TABLE EMPRESA ADD COD_REGIME_TRIBUTARIO TYPE_DOMAIN;
)");

// Strips only hyphens and dots, so '12.345-678' becomes '12345678' while a space or any other
// character stays.
const QString Sql_2_0_11 = QStringLiteral(R"(UPDATE CLIENTE SET CEP = REPLACE(REPLACE(CEP, '-', ''), '.', '') WHERE CEP IS NOT NULL;
)");

// The countries come from the reference file built into the program (see CarregarSeed).
const QString Sql_2_0_12 = QStringLiteral(R"(CREATE TABLE PAIS (
    CODIGO NUMBER_DOMAIN NOT NULL,
    NOME VARCHAR_50_DOMAIN);
ALTER TABLE CLIENTE ADD PAIS_CODIGO NUMBER_DOMAIN;
ALTER TABLE PAIS ADD PRIMARY KEY (CODIGO);
ALTER TABLE CLIENTE ADD FOREIGN KEY (PAIS_CODIGO) REFERENCES PAIS (CODIGO);
INSERT INTO ESTADO (ID, SIGLA, NOME, CODIGO_IBGE) VALUES (99, 'EX', 'Exterior', '99');
INSERT INTO CIDADE (ID, NOME, CODIGO_IBGE, ESTADO_ID) VALUES (9999999, 'EXTERIOR', '9999999', 99);
CARREGAR paises.csv EM PAIS;
UPDATE CLIENTE SET PAIS_CODIGO = 1058;
)");

const QString Sql_2_0_13 = QStringLiteral(R"(ALTER TABLE CLIENTE ADD PLANCONTA_ID FK_DOMAIN, ADD CCUSTO_ID FK_DOMAIN;
ALTER TABLE CLIENTE ADD FOREIGN KEY (CCUSTO_ID) REFERENCES CENTRO_CUSTO (ID);
ALTER TABLE CLIENTE ADD FOREIGN KEY (PLANCONTA_ID) REFERENCES PLAN_CONTA (ID);
)");

const QString Sql_2_0_16 = QStringLiteral(R"(ALTER TABLE CONFIG ADD UTILIZAR_LETRAS_SEQ STATUS_DOMAIN DEFAULT 0;
UPDATE CONFIG SET UTILIZAR_LETRAS_SEQ = 0;
ALTER TABLE CONFIG ALTER UTILIZAR_LETRAS_SEQ DROP DEFAULT;
)");

// Changing the domain changes every column declared with it. Firebird accepts this only if the new
// length can hold the old one.
const QString Sql_2_0_17 = QStringLiteral(R"(ALTER DOMAIN FILE_EXT_DOMAIN TYPE VARCHAR(4) CHARACTER SET ISO8859_1;
)");

const QString Sql_2_0_18 = QStringLiteral(R"(ALTER TABLE CLIENTE ADD REGRA_FISCAL_ID FK_DOMAIN;
)");

// The invoice with the latest due date; the greater id breaks a tie.
const QString Sql_2_0_19 = QStringLiteral(R"(UPDATE LANCAMENTOS L SET FATURA_ID =
  (SELECT FIRST 1 F.ID FROM FATURA_CONTA F WHERE F.CONTA_ID = L.CONTA_ID ORDER BY F.VENCIMENTO DESC NULLS LAST, F.ID DESC)
 WHERE L.FATURA_ID IS NULL AND EXISTS (SELECT 1 FROM FATURA_CONTA F WHERE F.CONTA_ID = L.CONTA_ID);
)");

// Arranged as in 2.0.4: the column first, then the view that reads it, then the foreign key.
const QString Sql_2_0_21a = QStringLiteral(R"(ALTER TABLE LANCAMENTOS ADD FATURA_TRANSF_ID FK_DOMAIN;
)");
const QString Sql_2_0_21b = QStringLiteral(R"(ALTER TABLE LANCAMENTOS ADD FOREIGN KEY (FATURA_TRANSF_ID) REFERENCES FATURA_CONTA (ID);
)");

const QString Sql_2_0_23 = QStringLiteral(R"(ALTER TABLE CONFIG ADD VER_APLICACAO VARCHAR_50_DOMAIN;
)");

// The two STATUS_DOMAIN columns take a temporary default, while SALDO_CARTAO is added without one
// and gets its 0 from the UPDATE.
const QString Sql_2_0_24 = QStringLiteral(R"(ALTER TABLE PROGRAMACAO ADD CONGELAR_BAIXA_AUTO STATUS_DOMAIN DEFAULT 0;
ALTER TABLE TRANSFERENCIA ADD CONGELAR_BAIXA_AUTO STATUS_DOMAIN DEFAULT 0;
ALTER TABLE CONFIG ADD SALDO_CARTAO TYPE_DOMAIN;
UPDATE PROGRAMACAO SET CONGELAR_BAIXA_AUTO = 0;
UPDATE TRANSFERENCIA SET CONGELAR_BAIXA_AUTO = 0;
UPDATE CONFIG SET SALDO_CARTAO = 0;
ALTER TABLE PROGRAMACAO ALTER CONGELAR_BAIXA_AUTO DROP DEFAULT;
ALTER TABLE TRANSFERENCIA ALTER CONGELAR_BAIXA_AUTO DROP DEFAULT;
)");

// Removes whole transactions, not just their links. It relies on 2.0.19 having run before, which
// gives an invoice to the rows of any account that has one; in an unbroken run, what is left to
// delete belongs to accounts of SUB_TIPO 2 without a single invoice.
const QString Sql_2_0_25 = QStringLiteral(R"(DELETE FROM LANCAMENTOS L WHERE L.FATURA_ID IS NULL AND EXISTS
  (SELECT 1 FROM CONTA C JOIN TIPOCONTA TC ON TC.ID = C.TIPOCONTA_ID WHERE C.ID = L.CONTA_ID AND TC.SUB_TIPO = 2);
)");

// With types 3 and 8 both at SUB_TIPO 1, accounts without a type get 3. If no such type exists the
// subselect gives null and the rows stay as they were.
const QString Sql_2_0_27 = QStringLiteral(R"(UPDATE CONTA SET TIPOCONTA_ID = (SELECT FIRST 1 TC.ID FROM TIPOCONTA TC WHERE TC.SUB_TIPO = 1 ORDER BY TC.ID)
 WHERE TIPOCONTA_ID IS NULL;
)");

} // namespace

QList<TUpdateStep> TDBVersao2Data::Steps() const
{
    TUpdateStep s_2_0_18 = passo(18, Segue, Sql_2_0_18);
    // Adding a column that is already there would fail, so the step is tied to its absence.
    s_2_0_18.Guard = TUpdateGuard::CampoAusente(QStringLiteral("CLIENTE"), QStringLiteral("REGRA_FISCAL_ID"));
    // Texts can be joined with "+" because each ends its last statement with ";". Some views are
    // rebuilt as columns arrive: LANCAMENTOSLIST at 4, 20 and 21, the last time with the flag for
    // the column added in that same script.
    return {
        passo(1, Para, Sql_2_0_1),
        passo(2, Para, Sql_2_0_2),
        passo(3, Para, Sql_2_0_3),
        passo(4, Para, Sql_2_0_4a + LancamentosList(true, false, false) + Sql_2_0_4b, {"LANCAMENTOSLIST"}),
        passo(5, Para, ProgCacheList(true, false), {"PROGCACHELIST"}),
        passo(6, Para, LancPorCCusto(true), {"LANCPORCCUSTO"}),
        passo(7, Para, Sql_2_0_7),
        passo(8, Para, TotalLancPorMes(), {"TOTALLANCPORMES"}),
        passo(9, Para, Sql_2_0_9),
        passo(10, Para, Sql_2_0_10),
        passo(11, Para, Sql_2_0_11),
        passo(12, Segue, Sql_2_0_12),
        passo(13, Segue, Sql_2_0_13),
        passo(14, Segue, ProgCacheList(true, false), {"PROGCACHELIST"}),
        passo(15, Segue, FxCaixaTotal() + FxCaixaTotalTransf()),
        passo(16, Segue, Sql_2_0_16),
        passo(17, Segue, Sql_2_0_17),
        s_2_0_18,
        passo(19, Segue, Sql_2_0_19),
        passo(20, Segue, LancamentosList(true, false, false), {"LANCAMENTOSLIST"}),
        passo(21, Segue, Sql_2_0_21a + LancamentosList(true, true, false) + Sql_2_0_21b, {"LANCAMENTOSLIST"}),
        passo(22, Segue, TotalLancPorDataResFin(true), {"TOTALLANCPORDATA_RESFIN"}),
        passo(23, Segue, Sql_2_0_23),
        passo(24, Segue, Sql_2_0_24),
        passo(25, Segue, Sql_2_0_25),
        passo(26, Segue, ProgCacheList(true, true), {"PROGCACHELIST"}),
        passo(27, Segue, Sql_2_0_27),
    };
}
