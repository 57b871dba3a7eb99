#include "app/ui/InstalarTelas.h"

#include "kit/DesktopGateway.h"

void InstalarTelas()
{
    kit::DesktopGateway::Install();
}
