#include "app/shell/velmora_app.h"

int main(int argc, char **argv)
{
    return velmora::VelmoraApp::run(argc, argv);
}
