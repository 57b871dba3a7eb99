#pragma once
// The people controller: the entry point other subsystems use for payee value objects.

#include <QObject>
#include <memory>

class TPessoa;

class TPessoasController : public QObject
{
    Q_OBJECT
public:
    explicit TPessoasController(QObject *parent = nullptr);
    ~TPessoasController() override;

    // TClienteData::FindPessoa under the busy cursor: the payee with its first address, or
    // nullptr when it does not exist. The caller owns the result.
    std::unique_ptr<TPessoa> PessoaById(int anId);
};

extern TPessoasController *PessoasController;
