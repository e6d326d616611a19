#include "form1.h"

void Form1::Command11_Click() {}
