#include <QtPlugin>

// Registration order is the order QPluginLoader::staticInstances returns them in.
Q_IMPORT_PLUGIN(QvelDevicesPlugin)
Q_IMPORT_PLUGIN(QvelAttributePlugin)
Q_IMPORT_PLUGIN(QvelReferencePlugin)
Q_IMPORT_PLUGIN(QvelDaPlugin)
Q_IMPORT_PLUGIN(QvelHistoryPlugin)
Q_IMPORT_PLUGIN(QvelEventPlugin)
Q_IMPORT_PLUGIN(QvelMethodPlugin)
Q_IMPORT_PLUGIN(QvelPerformancePlugin)
Q_IMPORT_PLUGIN(QvelImageViewerPlugin)
Q_IMPORT_PLUGIN(QvelServerDiagnosticPlugin)
Q_IMPORT_PLUGIN(QvelDataLoggerPlugin)
Q_IMPORT_PLUGIN(QvelGDSPushPlugin)
Q_IMPORT_PLUGIN(QvelFileTransferPlugin)
Q_IMPORT_PLUGIN(QvelXmlNodesetExportPlugin)
