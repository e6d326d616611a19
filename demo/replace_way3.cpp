#include "form1.h"

void Form1::Command4_MouseDown(int, int, float, float) {}

void Form1::Command4_Click() {}
