/*
 * Publishes the latest controller module made through a global pointer, cleared when that one is
 * destroyed.
 */
#include "app/TConfigController.h"

TConfigController *ConfigController = nullptr;

TConfigController::TConfigController(QObject *parent) : QObject(parent) { ConfigController = this; }

TConfigController::~TConfigController()
{
    if (ConfigController == this)
        ConfigController = nullptr;
}
