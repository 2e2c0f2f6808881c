// The exported class and integer, kept for the programs that were built against them.
#include <new>

#include "OrvSys01.h"

int nInstallDll = 0;

CInstallDll::CInstallDll() {}

CInstallDll* CInstallDll::ConstructInPlace() {
    return new (this) CInstallDll;
}

CInstallDll& CInstallDll::operator=(const CInstallDll& other) {
    value = other.value;
    return *this;
}
