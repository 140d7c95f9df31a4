#include "ui/HomeConfigFrm.h"

struct HomeConfigFrmPrivate
{
};

HomeConfigFrm::HomeConfigFrm(QWidget* parent)
    : QWidget(parent)
    , d(new HomeConfigFrmPrivate)
{
}

HomeConfigFrm::~HomeConfigFrm()
{
    delete d;
}
