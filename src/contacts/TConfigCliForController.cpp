/*
 * Creates the rules object, lets the configuration fill it when there is one, and publishes the
 * instance through the global pointer. The destructor frees only the object made here, never a
 * replacement reference.
 */
#include "contacts/TConfigCliForController.h"

#include "app/TConfigCliFor.h"
#include "app/TConfigData.h"

TConfigCliForController *ConfigCliForController = nullptr;

TConfigCliForController::TConfigCliForController(QObject *parent)
    : QObject(parent), FOwned(new TConfigCliFor), FConfigCliFor(FOwned)
{
    // Without the configuration (or its row) every rule stays off.
    if (ConfigData)
        ConfigData->LoadConfigCliFor(FConfigCliFor);
    ConfigCliForController = this;
}

TConfigCliForController::~TConfigCliForController()
{
    delete FOwned;
    if (ConfigCliForController == this)
        ConfigCliForController = nullptr;
}
