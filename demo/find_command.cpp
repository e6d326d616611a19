#include "form1.h"

void Form1::Command10_Click() {}
