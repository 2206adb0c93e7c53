// The network side of the main window: discovery, the connection life cycle, the local
// server and the notify relay.  These slots are reached only through sockets and timers
// that startNetwork() creates.

#include "mainwindow.h"
#include "ui_mainwindow.h"

void MainWindow::startNetwork() {}

void MainWindow::scan() {}
void MainWindow::autoScan() {}
void MainWindow::newUdpData() {}
void MainWindow::connectToMachine(ConnectionData, int) {}
void MainWindow::tcpData() {}
void MainWindow::serverConnect() {}
void MainWindow::serverDisconnect() {}
void MainWindow::connectToSbox(ConnectionData, int) {}
void MainWindow::sboxConnect() {}
void MainWindow::sboxDisconnect() {}
void MainWindow::fileModificationTimeout() {}
void MainWindow::newTcpConnection() {}
void MainWindow::disconnectedTcpConnection() {}
void MainWindow::clientTcpData() {}
void MainWindow::newNotifyData(QByteArray) {}
