#pragma once
// The people controller: the entry point other subsystems use for payee value objects.

#include <QObject>

class TPessoasController : public QObject
{
    Q_OBJECT
public:
    explicit TPessoasController(QObject *parent = nullptr);
    ~TPessoasController() override;
};

extern TPessoasController *PessoasController;
