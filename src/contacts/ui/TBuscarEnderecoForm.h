#pragma once
// "Buscar Endereço": the CEP lookup by street, city and UF with its list of results, and
// the searches the address forms' search box runs (by postal code without the dialog, by
// address with the dialog shown only to choose among several results). No search raises:
// a failing service says "Não foi possível pesquisar pelo conteúdo informado.", a real
// not-found "Nenhum endereço encontrado." (or the dialog's "Endereço não encontrado!").

#include "contacts/TBuscaCep.h"

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QStackedWidget;
class TDataSet;
class TDataSetModel;
class TznButton;
namespace kit { class GridView; }

class TBuscarEnderecoForm : public QDialog
{
    Q_OBJECT
public:
    explicit TBuscarEnderecoForm(QWidget *parent = nullptr);
    ~TBuscarEnderecoForm() override;

    static const QString MsgFalha;         // "Não foi possível pesquisar pelo conteúdo informado."
    static const QString MsgNaoEncontrado;  // "Nenhum endereço encontrado."

    // By postal code, without the dialog.
    static std::optional<TEnderecoCep> BuscarPorCep(const QString &aCEP);
    // By street, city and UF (an empty city or UF is the company's); one result is taken
    // as it is, several are listed for choosing. When a part is still missing, the dialog
    // opens on its search page with what is known, to ask for the rest.
    static std::optional<TEnderecoCep> BuscarCepPorEndereco(const QString &aLogradouro, const QString &aCidade,
                                                           const QString &aUF);
    // The dialog on its search page, the company's city and UF proposed.
    static std::optional<TEnderecoCep> BuscarCepPorEndereco();
    // The search box's text through the box's rule (the company's city and UF completing
    // an address); nothing when there is no result.
    static std::optional<TEnderecoCep> BuscarPelaCaixa(const QString &aTexto);

    // The search page's "Pesquisar" (checks, then the service).
    void Pesquisar();
    // The results page's focused row.
    std::optional<TEnderecoCep> Selecionado() const;

    QStackedWidget *pcPaginas;
    QWidget *tsBusca;
    QWidget *tsResultado;
    QLineEdit *edtLogradouro;
    QLineEdit *edtCidade;
    QLineEdit *edtUF;
    TznButton *btPesquisar;
    QProgressBar *aiBusca;
    QLabel *lblNaoEncontrado;
    QLabel *lblContagem;
    kit::GridView *grdEnderecos;
    TDataSet *memEnderecos;
    TznButton *btVoltar;
    TznButton *btSelecionar;
    TznButton *btCancelar;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Pagina { Busca, Resultado };
    void mostrarPagina(Pagina aPagina);
    void ocupado(bool on);
    // The service's answer for the three edits; the rows fill memEnderecos.
    TResultadoBuscaCep consultar();

    TDataSetModel *m_modelo = nullptr;
    QList<TEnderecoCep> m_resultados;
};
