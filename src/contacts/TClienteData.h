#pragma once
// Payees ("favorecidos"): clients, suppliers, representatives, carriers and collaborators,
// individuals or companies (table CLIENTE), with their addresses (ENDERECOS) and
// telephones (TELEFONES). Creating, editing and deleting payees, the lists of the payees
// screen, the look-ups of names, addresses and documents, the picker's search and the
// value objects other subsystems receive. The payee-edit protocol that drives an editor's
// payee field and the row styles are on the screen side (TClienteDataViews).

#include "contacts/TPessoa.h"
#include "data/DataSet.h"
#include "data/TDataSetModel.h"
#include "data/THIBQuery.h"
#include "data/TUpdateSQL.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

class TznImporterController;

// The payee editors, installed by the screen tier (tests install stand-ins). Each edits the
// current row of qrCliente (and qrEnderecos) and returns the modal result, 1 for OK. A
// missing editor counts as cancelled. aGravar writes the payee with its addresses and
// attachments: an editor runs it as its confirmation (a failure is shown and the editor
// stays open); when an editor answers OK without running it, the module writes afterwards.
struct TDialogosCliente
{
    using TGravar = std::function<void()>;
    // The collaborator editor (TIPO_CLIENTE 2).
    std::function<int(bool Novo, const TGravar &aGravar)> ShowColaborador;
    // The simple editor, with the document fields when ComDocs.
    std::function<int(bool Novo, bool ComDocs, const TGravar &aGravar)> ShowNovoCliente;
    // The full editor.
    std::function<int(bool Novo, const TGravar &aGravar)> ShowCliente;
    // The plain list of qrViewCliente: 1 a row chosen (the view's current row), 2 cancelled,
    // 3 no payee.
    std::function<int(int aLeft, int aTop, bool alCenter, bool ShowRep)> ShowClientes;
    // The import wizard over a prepared controller; 1 when it ends after an import.
    std::function<int(TznImporterController &aController)> AssistenteImportar;
};

// What the recently-used list shows: every payee, or the recent ones.
enum TznListViewType { lvtFull, lvtRecents };

class TClienteData : public QObject
{
    Q_OBJECT
public:
    explicit TClienteData(QObject *parent = nullptr);
    ~TClienteData() override;

    static void SetDialogos(const TDialogosCliente &aDialogos);
    static const TDialogosCliente &Dialogos();

    // Creating payees. aTipo is a TipoFavorecido, aTipoPessoa a TipoPessoa. With a form the
    // configured editor opens (UseSimpleForm and ComDocs are not used: the configuration
    // chooses); the new id, or -1 when the editor was cancelled.
    int AdicionarFavorecido(int aTipo, int aTipoPessoa, const QString &aNome, bool anExibeFormulario,
                            bool UseSimpleForm = false, TDataSet *aViewList = nullptr, bool ComDocs = false);
    // Kind 0 with the configured person kind.
    int AdicionarCliente(const QString &aNome, bool UseSimpleForm = false, TDataSet *aViewList = nullptr,
                         bool ComDocs = false);
    // Kind 1, always a company.
    int AdicionarFornecedor(const QString &aNome, bool UseSimpleForm = false, TDataSet *aViewList = nullptr,
                            bool ComDocs = false);
    int AdicionarRepresentante(const QString &aNome);
    // The name is not proposed.
    int AdicionarTransportadora(const QString &aNome);
    int AdicionarColaborador(const QString &aNome);
    // A client (individual) stored at once, without a form.
    int AddFastCliente(const QString &aNome);
    // The first payee named aNome (a company made without NOME found by RAZAO_SOCIAL), or a
    // new one made without a form.
    int BuscaClienteOuCadastra(const QString &aNome, int aTipo, int aTipoPessoa);
    // A payee stored at once from both names.
    int AdicionarPessoa(int aTipo, int aTipoPessoa, const QString &aNome, const QString &aRazaoSocial,
                        const QString &aCPF_CNPJ, const QString &aRG_InscEstadual);

    // The payee in its editor, saved on OK; the outputs are the saved names (empty when
    // cancelled or missing).
    bool EditarCliente(int anID);
    bool EditarCliente(int anID, QString &aNome, QString &aRazaoSocial);
    // The delete command: refuses a payee in use, asks, and deletes the payee with its
    // ended or account-less schedules, attachments and addresses in one transaction; a
    // failure leaves everything as it was and is shown.
    void ExcluirCliente(int anID);

    // Look-ups.
    // NOME, else RAZAO_SOCIAL; "" for an id of 0 or less or a missing payee.
    QString GetClienteNome(int aClienteId);
    // RAZAO_SOCIAL, else NOME.
    QString GetClienteRazaoSocial(int aClienteId);
    // The first address: street, ", ", number, two blanks, complement, CR LF, district,
    // " - ", city, " - ", state, " - ", CEP; "" when none or its street is empty.
    QString GetClienteEndereco(int ClienteId);
    // Reopens qrViewOneCli on the payee (empty for an unknown id).
    void GetClienteDados(int aCliId);
    // For an entry row being edited (CLIENTE_ID, CLI_NOMESTR, PLANCONTA_ID): fills an empty
    // payee name and an empty category from the chosen payee; true when the category changed.
    bool SugerirDoCliente(TDataSet &aEntrada);
    // TIPO_PESSOA; 1 for an id of 0 or less, a missing payee or a null column.
    int GetTipoPessoa(int aClienteId);
    int GetTabPrecoIdCli(int aClienteId);
    bool UsaSistemaTora(int anId);
    QString GetSistemaToraToken(int anId);
    QString RegraComDeColaboradorId(int aColId);
    int ClienteCount();
    // The payee with its first address (city and state included); nullptr when missing.
    std::unique_ptr<TPessoa> FindPessoa(int anId);
    // The active payees marked as favourites, by name; empty when none.
    std::vector<std::unique_ptr<TPessoa>> ClientesFavoritos();

    // Payees from a CSV file through the import wizard: a row whose CNPJ, CPF, NOME or
    // RAZAO_SOCIAL (the first that matches, in that order) finds a payee updates it, any
    // other row is a new payee. True when the wizard ended after an import. ForcarTipo is
    // not used.
    bool ImportarCliente(int ForcarTipo = -1);
    // The import's per-row event: the defaults of a row being inserted.
    void ImpSetDefaultValues(TznImporterController &Sender, int aRow, TDataSet &aDataSet);
    // The controller ImportarCliente hands to the wizard: target qrCliente over every
    // payee, key fields, field maps and the per-row event.
    std::unique_ptr<TznImporterController> CriarImportadorClientes();

    // Lists of the payees screen: all, or one kind, limited to names starting with one of
    // the characters of aStartChars (only letters, digits and the signs of GetCliFilterChars
    // count; anything else is ignored).
    void AbrirListaTodosClientes(const QString &aStartChars = QString());
    void AbrirListaClientes(const QString &aStartChars = QString());
    void AbrirListaFornecedores(const QString &aStartChars = QString());
    void AbrirListaRepresentantes(const QString &aStartChars = QString());
    void AbrirListaTransportadora(const QString &aStartChars = QString());
    void AbrirListaColaboradores(const QString &aStartChars = QString());
    // The characters of an alphabet button: 0..12 two letters each, 13 digits and signs,
    // anything else "" (no limit).
    static QString GetCliFilterChars(int aTag);
    // qrViewCliente shared by tag: opened only when closed, closed only by its opener.
    void AbrirViewCliente(int aTag);
    void FecharViewCliente(int aTag);
    void LoadClienteEndList(int aClienteId);
    void FiltrarTelefones(int aTipo, int anIDOrigem);
    void LimparFiltroTelefones();
    // The recently used payees in mtbLastCli (or, with fewer than 101 payees, qrViewCliente
    // opened with the module's tag); movement table and columns from a fixed set.
    TznListViewType PrepareViewCliente(int aModuloId, const QString &aMovTable = QStringLiteral("lancamentos"),
                                       int aClienteID = -1, int aMovTipo = -1,
                                       const QString &anOrderField = QStringLiteral("data"),
                                       const QString &aClienteField = QStringLiteral("cliente_id"));
    void AbrirViewLastCli(const QString &aTipoNome, int aTag, int aTipo, int aCliId, const QString &anOrderField,
                          const QString &aClienteField);
    // The dataset PrepareViewCliente chose.
    TDataSet *ViewClientesDataSet() const { return FViewClientes; }

    // The pickers' dataset qrSelClienteFin. The list picker's search: payees whose name or
    // registered name contains the text (any letter case); a blank text lists every payee.
    // With FiltrarContexto only the payees of that TIPO_CLIENTE.
    void PesquisarSelCliente(const QString &aTexto, int aContexto = -1, bool FiltrarContexto = false);
    // The full search: also documents, contacts, telephones, CEP and city; with UsarPDV only
    // payees whose category is used at the point of sale or that have none.
    void PesquisarSelClienteExt(const QString &aTexto, int aContexto, bool FiltrarContexto, bool UsarPDV);
    // "Mostrar Todos": every payee, or those of the context's role.
    void MostrarTodosSelCliente(int aContexto, bool FiltrarContexto, bool UsarPDV);
    // The one payee anId (a payee just created from a picker).
    void AbrirSelClienteId(int anId);

    // The plain list as a filter chooser: every payee, or the sellers (SomenteRep). True
    // with the chosen id (and its kind word and name), or with -1 for "Remover Filtro";
    // false when cancelled. qrViewCliente is left as it was found.
    bool SelCliente(int &aClienteID, QString &aTipo, QString &aNome, int aLeft, int aTop, bool alCenter,
                    bool SomenteRep);
    bool SelCliente(int &aClienteID, int aLeft, int aTop, bool alCenter, bool SomenteRep);

    // Editable payee (cached; Condition1) and its addresses (cached; pClienteId).
    THIBQuery qrCliente;
    TUpdateSQL updCliente;
    TIBQuery qrEnderecos;
    TUpdateSQL updEnderecos;
    THIBQuery qrTelefones;
    TUpdateSQL updTelefones;
    // Read-only lists and look-ups.
    THIBQuery qrListCliente;
    THIBQuery qrViewCliente;
    TIBQuery qrViewOneCli;
    THIBQuery qrSelClienteFin;
    TIBQuery qrViewVendedor;
    TIBQuery qrViewTransportadora;
    TIBQuery qrCliente_End;
    TIBQuery qrFindCliente;
    THIBQuery qrEndList;
    THIBQuery qrViewLastCli;
    TIBQuery qrViewCliente10;
    TDataSet mtbLastCli;
    TIBQuery qrViewCliFav;
    TIBQuery qrViewEmissorLic;

    TDataSetModel dsCliente;
    TDataSetModel dsEnderecos;
    TDataSetModel dsListCliente;
    TDataSetModel dsViewCliente;
    TDataSetModel dsSelCliente;
    TDataSetModel dsViewVendedor;

private:
    void abrirCliente(const QString &aCondicao);
    // Closes qrCliente and qrEnderecos, dropping what was not written.
    void descartarEdicao();
    // qrCliente on a new row with the defaults of a payee of that kind.
    int novoRegistro(int aTipo, int aTipoPessoa);
    // The editor the configuration and the kind choose; its modal result.
    int mostrarEditor(int aTipoCliente, bool Novo, const TDialogosCliente::TGravar &aGravar);
    // Writes the payee, its addresses and its own attachment set in one transaction.
    void gravarCliente(int anId);
    void abrirLista(const QString &aCondicao, const QString &aStartChars);
    // Opens the pickers' dataset on one of its statements; a null pattern for one without text.
    void abrirSelCliente(const QString &aSQL, const QString &aCondicao, const QString &aPadrao);
    bool selClienteLista(int &aClienteID, QString *aTipo, QString *aNome, int aLeft, int aTop, bool alCenter,
                         bool SomenteRep);
    void atualizarLista(int anId);
    // The payees list's category, credit situation, first address, city and state, read
    // once per opening (the small tables whole, addresses and cities for the rows read)
    // and set on each row by listCalcFields.
    void lerTabelasDaLista();
    void lerEnderecosDaLista(TDataSet &ds, int aPrimeira, int aQuantas);
    void listCalcFields(TDataSet &ds);

    struct EnderecoLista
    {
        int id = 0;
        QString logradouro, numero, complemento, bairro, cep;
        int cidadeId = -1;  // -1: none
    };
    struct CidadeLista
    {
        QString nome, sigla;
    };
    QHash<int, QString> FCategoriasLista, FSitCreditoLista;
    QHash<int, EnderecoLista> FEnderecosLista;  // by payee
    QHash<int, CidadeLista> FCidadesLista;
    std::vector<TField *> FCamposLista;  // found on the first row of an opening

    TDataSet *FViewClientes = nullptr;
    QString FSqlSelCliente;
};

// The one global instance (set while a TClienteData exists).
extern TClienteData *ClienteData;
