#include "app/init_app.h"

int main(int argc, char **argv)
{
    return orvik::initApp(argc, argv);
}
