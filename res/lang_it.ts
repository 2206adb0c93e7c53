<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name>AlertDialog</name>
    <message>
        <source>Notice</source>
        <translation>Avviso</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Indietro</translation>
    </message>
</context>
<context>
    <name>AutomixerDialog</name>
    <message>
        <source>Automixer</source>
        <translation>Automixer</translation>
    </message>
    <message>
        <source>Automixer Map</source>
        <translation>Mappa automixer</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Attiva</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Ripristina</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Soglia</translation>
    </message>
    <message>
        <source>Noma</source>
        <translation>NOMA</translation>
    </message>
    <message>
        <source>NOMA</source>
        <translation>NOMA</translation>
    </message>
    <message>
        <source>Max Open</source>
        <translation>Max aperti</translation>
    </message>
    <message>
        <source>Last On</source>
        <translation>Ultimo attivo</translation>
    </message>
    <message>
        <source>Depth</source>
        <translation>Profondità</translation>
    </message>
    <message>
        <source>Attack</source>
        <translation>Attacco</translation>
    </message>
    <message>
        <source>Release</source>
        <translation>Rilascio</translation>
    </message>
    <message>
        <source>Hold</source>
        <translation>Tenuta</translation>
    </message>
    <message>
        <source>Act</source>
        <translation>Att</translation>
    </message>
    <message>
        <source>Active</source>
        <translation>Attivo</translation>
    </message>
    <message>
        <source>Src</source>
        <translation>Sorg</translation>
    </message>
    <message>
        <source>Th. Src.</source>
        <translation>Sorg. soglia</translation>
    </message>
</context>
<context>
    <name>AutomixerShareDialog</name>
    <message>
        <source>Automixer share</source>
        <translation>Condivisione automixer</translation>
    </message>
    <message>
        <source>Automixer 1</source>
        <translation>Automixer 1</translation>
    </message>
    <message>
        <source>Automixer 2</source>
        <translation>Automixer 2</translation>
    </message>
    <message>
        <source>A1</source>
        <translation>A1</translation>
    </message>
    <message>
        <source>A2</source>
        <translation>A2</translation>
    </message>
</context>
<context>
    <name>BusGroupBox</name>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>2</source>
        <translation>2</translation>
    </message>
    <message>
        <source>OUT Assign</source>
        <translation>Ass. OUT</translation>
    </message>
    <message>
        <source>Fr. shift</source>
        <translation>Sposta fr.</translation>
    </message>
    <message>
        <source>Notch</source>
        <translation>Notch</translation>
    </message>
    <message>
        <source>Copy to</source>
        <translation>Copia su</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Muto</translation>
    </message>
</context>
<context>
    <name>ControlsDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Finestra</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Ripristina</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Salva</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>MUTE</source>
        <translation>MUTO</translation>
    </message>
    <message>
        <source>Control is not setup</source>
        <translation>Controllo non configurato</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Invalid password</source>
        <translation>Password non valida</translation>
    </message>
    <message>
        <source>Failed to save the file</source>
        <translation>Salvataggio del file non riuscito</translation>
    </message>
    <message>
        <source>These values will be stored in current preset: do you confirm?</source>
        <translation>Questi valori saranno memorizzati nel preset attuale: confermi?</translation>
    </message>
    <message>
        <source>LCD Save password:</source>
        <translation>Password di salvataggio LCD:</translation>
    </message>
    <message>
        <source>LCD Reset password:</source>
        <translation>Password di ripristino LCD:</translation>
    </message>
</context>
<context>
    <name>CopyDataDialog</name>
    <message>
        <source>Copy Setup</source>
        <translation>Copia impostazioni</translation>
    </message>
    <message>
        <source>Copy:</source>
        <translation>Copia:</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>Su:</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copia</translation>
    </message>
    <message>
        <source>Select at least one target!</source>
        <translation>Seleziona almeno una destinazione!</translation>
    </message>
</context>
<context>
    <name>DeessDialog</name>
    <message>
        <source>De-Esser</source>
        <translation>De-Esser</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Attiva</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Ripristina</translation>
    </message>
    <message>
        <source>Previous channel</source>
        <translation>Canale precedente</translation>
    </message>
    <message>
        <source>Next channel</source>
        <translation>Canale successivo</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation>Frequenza</translation>
    </message>
    <message>
        <source>Q</source>
        <translation>Q</translation>
    </message>
    <message>
        <source>Attack</source>
        <translation>Attacco</translation>
    </message>
    <message>
        <source>Release</source>
        <translation>Rilascio</translation>
    </message>
    <message>
        <source>Hold</source>
        <translation>Tenuta</translation>
    </message>
    <message>
        <source>Ratio</source>
        <translation>Rapporto</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Soglia</translation>
    </message>
</context>
<context>
    <name>DelayDialog</name>
    <message>
        <source>Delay</source>
        <translation>Ritardo</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Attiva</translation>
    </message>
    <message>
        <source>Previous channel</source>
        <translation>Canale precedente</translation>
    </message>
    <message>
        <source>Next channel</source>
        <translation>Canale successivo</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>Delay mt</source>
        <translation>Ritardo m</translation>
    </message>
    <message>
        <source>Delay: %1 mt</source>
        <translation>Ritardo: %1 m</translation>
    </message>
</context>
<context>
    <name>DspPar</name>
    <message>
        <source> ms</source>
        <translation> ms</translation>
    </message>
    <message>
        <source> dB</source>
        <translation> dB</translation>
    </message>
    <message>
        <source> Hz</source>
        <translation> Hz</translation>
    </message>
</context>
<context>
    <name>DspParContainer</name>
    <message>
        <source>Cannot load map data file %1</source>
        <translation>Impossibile caricare il file della mappa %1</translation>
    </message>
    <message>
        <source>Vexa Map Load</source>
        <translation>Caricamento mappa Vexa</translation>
    </message>
</context>
<context>
    <name>DspParDeesser</name>
    <message>
        <source>De-Esser</source>
        <translation>De-Esser</translation>
    </message>
    <message>
        <source>Q </source>
        <translation>Q </translation>
    </message>
</context>
<context>
    <name>DspParDelay</name>
    <message>
        <source>Delay</source>
        <translation>Ritardo</translation>
    </message>
    <message>
        <source> ms</source>
        <translation> ms</translation>
    </message>
</context>
<context>
    <name>DspParFrshift</name>
    <message>
        <source>Frequency shift</source>
        <translation>Spostamento di frequenza</translation>
    </message>
    <message>
        <source> Hz</source>
        <translation> Hz</translation>
    </message>
</context>
<context>
    <name>DspParGain</name>
    <message>
        <source>Gain</source>
        <translation>Guadagno</translation>
    </message>
    <message>
        <source>G </source>
        <translation>G </translation>
    </message>
    <message>
        <source>    AS</source>
        <translation>    AS</translation>
    </message>
    <message>
        <source>LINE</source>
        <translation>LINEA</translation>
    </message>
    <message>
        <source> dB</source>
        <translation> dB</translation>
    </message>
</context>
<context>
    <name>DspParLimiter</name>
    <message>
        <source>Limiter</source>
        <translation>Limitatore</translation>
    </message>
</context>
<context>
    <name>DspParName</name>
    <message>
        <source>not set</source>
        <translation>non impostato</translation>
    </message>
    <message>
        <source>Channel name</source>
        <translation>Nome canale</translation>
    </message>
    <message>
        <source>Change channel name to:</source>
        <translation>Cambia il nome del canale in:</translation>
    </message>
</context>
<context>
    <name>DspParPeq</name>
    <message>
        <source>Notch</source>
        <translation>Notch</translation>
    </message>
    <message>
        <source>HPF / LPF</source>
        <translation>Passa-alto / passa-basso</translation>
    </message>
    <message>
        <source>gPEQ</source>
        <translation>gPEQ</translation>
    </message>
    <message>
        <source>Slope </source>
        <translation>Pendenza </translation>
    </message>
    <message>
        <source>Q </source>
        <translation>Q </translation>
    </message>
</context>
<context>
    <name>DspParVolume</name>
    <message>
        <source>Attenuation</source>
        <translation>Attenuazione</translation>
    </message>
    <message>
        <source>The input signal will be increased by 20dB!</source>
        <translation>Il segnale in ingresso verrà aumentato di 20 dB!</translation>
    </message>
    <message>
        <source> dB</source>
        <translation> dB</translation>
    </message>
</context>
<context>
    <name>EditorDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Dialogo</translation>
    </message>
    <message>
        <source>Upper or lower half</source>
        <translation>Metà superiore o inferiore</translation>
    </message>
    <message>
        <source>Scroll sideways</source>
        <translation>Scorri di lato</translation>
    </message>
    <message>
        <source>Scroll right</source>
        <translation>Scorri a destra</translation>
    </message>
    <message>
        <source>Mixer setup</source>
        <translation>Impostazioni mixer</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
</context>
<context>
    <name>FrdetectBox</name>
    <message>
        <source>Frequency detector</source>
        <translation>Rilevatore di frequenza</translation>
    </message>
    <message>
        <source>0 Hz</source>
        <translation>0 Hz</translation>
    </message>
    <message>
        <source>Auto Detect</source>
        <translation>Rileva</translation>
    </message>
    <message>
        <source>Assign</source>
        <translation>Assegna</translation>
    </message>
    <message>
        <source>%1 Hz</source>
        <translation>%1 Hz</translation>
    </message>
    <message>
        <source>LOW LEVEL</source>
        <translation>LIVELLO BASSO</translation>
    </message>
    <message>
        <source>Detector</source>
        <translation>Rilevatore</translation>
    </message>
    <message>
        <source>No detected frequency</source>
        <translation>Nessuna frequenza rilevata</translation>
    </message>
    <message>
        <source>Error accessing notch filters</source>
        <translation>Errore di accesso ai filtri notch</translation>
    </message>
    <message>
        <source>No free notch channel</source>
        <translation>Nessun filtro notch libero</translation>
    </message>
</context>
<context>
    <name>FrshiftDialog</name>
    <message>
        <source>Frequency shift</source>
        <translation>Spostamento di frequenza</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Attiva</translation>
    </message>
    <message>
        <source>Previous channel</source>
        <translation>Canale precedente</translation>
    </message>
    <message>
        <source>Next channel</source>
        <translation>Canale successivo</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation>Frequenza</translation>
    </message>
</context>
<context>
    <name>GainDialog</name>
    <message>
        <source>Gain</source>
        <translation>Guadagno</translation>
    </message>
    <message>
        <source>Previous channel</source>
        <translation>Canale precedente</translation>
    </message>
    <message>
        <source>Next channel</source>
        <translation>Canale successivo</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>Line Mode</source>
        <translation>Modo linea</translation>
    </message>
    <message>
        <source>Attenuation</source>
        <translation>Attenuazione</translation>
    </message>
    <message>
        <source>Phantom Power</source>
        <translation>Alim. phantom</translation>
    </message>
    <message>
        <source>Mic Autosense</source>
        <translation>Autosense mic</translation>
    </message>
    <message>
        <source>Sensitivity</source>
        <translation>Sensibilità</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Ripristina</translation>
    </message>
    <message>
        <source> dB</source>
        <translation> dB</translation>
    </message>
</context>
<context>
    <name>LimiterDialog</name>
    <message>
        <source>Limiter</source>
        <translation>Limitatore</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Attiva</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Ripristina</translation>
    </message>
    <message>
        <source>Previous channel</source>
        <translation>Canale precedente</translation>
    </message>
    <message>
        <source>Next channel</source>
        <translation>Canale successivo</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>Attack</source>
        <translation>Attacco</translation>
    </message>
    <message>
        <source>Release</source>
        <translation>Rilascio</translation>
    </message>
    <message>
        <source>Hold</source>
        <translation>Tenuta</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Soglia</translation>
    </message>
</context>
<context>
    <name>ListSelector</name>
    <message>
        <source>Dialog</source>
        <translation>Finestra</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>Etichetta</translation>
    </message>
    <message>
        <source>Empty - Esc</source>
        <translation>Vuoto - Esc</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Nuovo</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Elimina</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Rinomina</translation>
    </message>
    <message>
        <source>Category</source>
        <translation>Categoria</translation>
    </message>
    <message>
        <source>Add new name:</source>
        <translation>Aggiungi un nuovo nome:</translation>
    </message>
    <message>
        <source>Rename %1 to:</source>
        <translation>Rinomina %1 in:</translation>
    </message>
</context>
<context>
    <name>MachineBackup</name>
    <message>
        <source>Not connected</source>
        <translation>Non connesso</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>LCD Backup/Restore password:</source>
        <translation>Password di backup/ripristino LCD:</translation>
    </message>
    <message>
        <source>Invalid password</source>
        <translation>Password non valida</translation>
    </message>
    <message>
        <source>Backup file(*.vxbkp)</source>
        <translation>File di backup(*.vxbkp)</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Backup</translation>
    </message>
    <message>
        <source>Save backup file</source>
        <translation>Salva il file di backup</translation>
    </message>
    <message>
        <source>Performing backup...</source>
        <translation>Backup in corso...</translation>
    </message>
    <message>
        <source>File creation failed</source>
        <translation>Creazione del file non riuscita</translation>
    </message>
    <message>
        <source>Backup complete!</source>
        <translation>Backup completato!</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Ripristino</translation>
    </message>
    <message>
        <source>Load backup file</source>
        <translation>Carica il file di backup</translation>
    </message>
    <message>
        <source>File is invalid</source>
        <translation>Il file non è valido</translation>
    </message>
    <message>
        <source>Performing restore...</source>
        <translation>Ripristino in corso...</translation>
    </message>
    <message>
        <source>Restore failed!</source>
        <translation>Ripristino non riuscito!</translation>
    </message>
    <message>
        <source>Restore complete!</source>
        <translation>Ripristino completato!</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Connection</source>
        <translation>Connessione</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>STANDBY</source>
        <translation>STANDBY</translation>
    </message>
    <message>
        <source>HOME</source>
        <translation>HOME</translation>
    </message>
    <message>
        <source>SETTINGS</source>
        <translation>IMPOSTAZIONI</translation>
    </message>
    <message>
        <source>CELEBRATION</source>
        <translation>CELEBRAZIONE</translation>
    </message>
    <message>
        <source>MEDIA
PLAYER</source>
        <translation>LETTORE
MEDIA</translation>
    </message>
    <message>
        <source>RECORDER</source>
        <translation>REGISTRATORE</translation>
    </message>
    <message>
        <source>CONTROLS</source>
        <translation>CONTROLLI</translation>
    </message>
    <message>
        <source>Orvo</source>
        <translation>Orvo</translation>
    </message>
    <message>
        <source>Orvo is not connected</source>
        <translation>Orvo non è connesso</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Installer password:</source>
        <translation>Password installatore:</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Salva</translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation>Non connesso</translation>
    </message>
    <message>
        <source>Cannot listen on the network</source>
        <translation>Impossibile mettersi in ascolto sulla rete</translation>
    </message>
    <message>
        <source>Vexa is out of date. Upgrade it from a PC.</source>
        <translation>Il Vexa non è aggiornato. Aggiornalo da un PC.</translation>
    </message>
    <message>
        <source>Unsupported device. Corvid Lite is out of date.</source>
        <translation>Dispositivo non supportato. Corvid Lite non è aggiornato.</translation>
    </message>
    <message>
        <source>Incorrect password</source>
        <translation>Password errata</translation>
    </message>
</context>
<context>
    <name>MatrixDialog</name>
    <message>
        <source>Matrix</source>
        <translation>Matrice</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Ripristina</translation>
    </message>
    <message>
        <source>Previous channel</source>
        <translation>Canale precedente</translation>
    </message>
    <message>
        <source>Next channel</source>
        <translation>Canale successivo</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>Active</source>
        <translation>Attivo</translation>
    </message>
</context>
<context>
    <name>MicGroupBox</name>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>2</source>
        <translation>2</translation>
    </message>
    <message>
        <source>BUS Assign</source>
        <translation>Ass. BUS</translation>
    </message>
    <message>
        <source>De-Esser</source>
        <translation>De-Esser</translation>
    </message>
    <message>
        <source>Limiter</source>
        <translation>Limitatore</translation>
    </message>
    <message>
        <source>gPEQ</source>
        <translation>gPEQ</translation>
    </message>
    <message>
        <source>Automixer</source>
        <translation>Automixer</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copia</translation>
    </message>
    <message>
        <source>MIC</source>
        <translation>MIC</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Muto</translation>
    </message>
    <message>
        <source>AS</source>
        <translation>AS</translation>
    </message>
    <message>
        <source>LINE</source>
        <translation>LINEA</translation>
    </message>
    <message>
        <source>Sense</source>
        <translation>Sense</translation>
    </message>
    <message>
        <source>Feature is not supported in this model!</source>
        <translation>Funzione non disponibile su questo modello!</translation>
    </message>
    <message>
        <source>Sense - </source>
        <translation>Sense - </translation>
    </message>
</context>
<context>
    <name>MixerSetupDialog</name>
    <message>
        <source>Mixer Setup</source>
        <translation>Impostazioni mixer</translation>
    </message>
    <message>
        <source>Switch on when powered</source>
        <translation>Accendi quando alimentato</translation>
    </message>
    <message>
        <source>Autoplay on USB media insert</source>
        <translation>Riproduci all&apos;inserimento USB</translation>
    </message>
    <message>
        <source>Rear LAN - Power Over Ethernet</source>
        <translation>LAN posteriore - Power Over Ethernet</translation>
    </message>
    <message>
        <source>Disable internal amplifier</source>
        <translation>Disattiva l&apos;amplificatore</translation>
    </message>
    <message>
        <source>Machine name:</source>
        <translation>Nome della macchina:</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Modifica</translation>
    </message>
    <message>
        <source>Startup preset:</source>
        <translation>Preset all&apos;avvio:</translation>
    </message>
    <message>
        <source>Mixer password</source>
        <translation>Password del mixer</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>Imposta</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Cancella</translation>
    </message>
    <message>
        <source>LCD save access password</source>
        <translation>Password di salvataggio LCD</translation>
    </message>
    <message>
        <source>LCD backup/restore password</source>
        <translation>Password di backup/ripristino LCD</translation>
    </message>
    <message>
        <source>Panelo editor password</source>
        <translation>Password dell&apos;editor Panelo</translation>
    </message>
    <message>
        <source>Controls:</source>
        <translation>Controlli:</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>Last used preset</source>
        <translation>Ultimo preset usato</translation>
    </message>
    <message>
        <source>Mute and Volume</source>
        <translation>Muto e volume</translation>
    </message>
    <message>
        <source>Mute and Volume +/-6dB</source>
        <translation>Muto e volume +/-6dB</translation>
    </message>
    <message>
        <source>Only Mute</source>
        <translation>Solo muto</translation>
    </message>
    <message>
        <source>Only Volume</source>
        <translation>Solo volume</translation>
    </message>
    <message>
        <source>Only Volume +/-6dB</source>
        <translation>Solo volume +/-6dB</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Nessuno</translation>
    </message>
    <message>
        <source>Machine name</source>
        <translation>Nome della macchina</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Type a new machine access password:</source>
        <translation>Digita una nuova password di accesso alla macchina:</translation>
    </message>
    <message>
        <source>This action will remove the access password from machine. Confirm?</source>
        <translation>Questa azione rimuoverà la password di accesso dalla macchina. Confermi?</translation>
    </message>
    <message>
        <source>Type a new &apos;LCD Save&apos; access password:</source>
        <translation>Digita una nuova password di accesso &apos;Salvataggio LCD&apos;:</translation>
    </message>
    <message>
        <source>This action will remove the &apos;LCD Save&apos; access password. Confirm?</source>
        <translation>Questa azione rimuoverà la password di accesso &apos;Salvataggio LCD&apos;. Confermi?</translation>
    </message>
    <message>
        <source>Type a &apos;LCD Backup/Restore&apos; access password:</source>
        <translation>Digita una password di accesso &apos;Backup/Ripristino LCD&apos;:</translation>
    </message>
    <message>
        <source>This action will remove the &apos;LCD Backup/Restore&apos; access password. Confirm?</source>
        <translation>Questa azione rimuoverà la password di accesso &apos;Backup/Ripristino LCD&apos;. Confermi?</translation>
    </message>
    <message>
        <source>Type a &apos;Panelo&apos; editor password:</source>
        <translation>Digita una password per l&apos;editor &apos;Panelo&apos;:</translation>
    </message>
    <message>
        <source>Offline Mode</source>
        <translation>Modalità offline</translation>
    </message>
    <message>
        <source>Configuration changed in offline mode! To keep it, use File-&gt;Save OFFLINE Configuration.</source>
        <translation>Configurazione modificata in modalità offline! Per conservarla usa File-&gt;Salva configurazione OFFLINE.</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Salva</translation>
    </message>
    <message>
        <source>Failed to save the file</source>
        <translation>Salvataggio del file non riuscito</translation>
    </message>
</context>
<context>
    <name>OutGroupBox</name>
    <message>
        <source>Delay</source>
        <translation>Ritardo</translation>
    </message>
    <message>
        <source>Limiter</source>
        <translation>Limitatore</translation>
    </message>
    <message>
        <source>gPEQ</source>
        <translation>gPEQ</translation>
    </message>
    <message>
        <source>Copy to</source>
        <translation>Copia su</translation>
    </message>
    <message>
        <source>Inv. Phase</source>
        <translation>Inv. fase</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Muto</translation>
    </message>
</context>
<context>
    <name>PeqDialog</name>
    <message>
        <source>gPEQ</source>
        <translation>gPEQ</translation>
    </message>
    <message>
        <source>Curve or bands</source>
        <translation>Curva o bande</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Attiva</translation>
    </message>
    <message>
        <source>Flatten</source>
        <translation>Azzera</translation>
    </message>
    <message>
        <source>Copy to...</source>
        <translation>Copia su...</translation>
    </message>
    <message>
        <source>Fixed Preset</source>
        <translation>Preset fisso</translation>
    </message>
    <message>
        <source>Previous channel</source>
        <translation>Canale precedente</translation>
    </message>
    <message>
        <source>Next channel</source>
        <translation>Canale successivo</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>Active</source>
        <translation>Attivo</translation>
    </message>
    <message>
        <source>HPF Active</source>
        <translation>Passa-alto attivo</translation>
    </message>
    <message>
        <source>LPF Active</source>
        <translation>Passa-basso attivo</translation>
    </message>
</context>
<context>
    <name>PlGroupBox</name>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>2</source>
        <translation>2</translation>
    </message>
    <message>
        <source>BUS Assign</source>
        <translation>Ass. BUS</translation>
    </message>
    <message>
        <source>gPEQ L</source>
        <translation>gPEQ S</translation>
    </message>
    <message>
        <source>gPEQ R</source>
        <translation>gPEQ D</translation>
    </message>
    <message>
        <source>Recorder</source>
        <translation>Registratore</translation>
    </message>
    <message>
        <source>Player</source>
        <translation>Lettore</translation>
    </message>
    <message>
        <source>Mute L</source>
        <translation>Muto S</translation>
    </message>
    <message>
        <source>Mute R</source>
        <translation>Muto D</translation>
    </message>
</context>
<context>
    <name>PlayerDialog</name>
    <message>
        <source>Media player</source>
        <translation>Lettore multimediale</translation>
    </message>
    <message>
        <source>Manage</source>
        <translation>Gestisci</translation>
    </message>
    <message>
        <source>One Touch Play</source>
        <translation>Play a un tocco</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Cerca</translation>
    </message>
    <message>
        <source>Find Next</source>
        <translation>Successivo</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Filtro</translation>
    </message>
    <message>
        <source>New group</source>
        <translation>Nuovo gruppo</translation>
    </message>
    <message>
        <source>Rename group</source>
        <translation>Rinomina gruppo</translation>
    </message>
    <message>
        <source>Delete group</source>
        <translation>Elimina gruppo</translation>
    </message>
    <message>
        <source>Rename song</source>
        <translation>Rinomina brano</translation>
    </message>
    <message>
        <source>Save List</source>
        <translation>Salva lista</translation>
    </message>
    <message>
        <source>Backup Lyra</source>
        <translation>Backup Lyra</translation>
    </message>
    <message>
        <source>Restore Lyra</source>
        <translation>Ripristina Lyra</translation>
    </message>
    <message>
        <source>Copy songs</source>
        <translation>Copia brani</translation>
    </message>
    <message>
        <source>Add to group</source>
        <translation>Aggiungi a gruppo</translation>
    </message>
    <message>
        <source>Change order</source>
        <translation>Cambia ordine</translation>
    </message>
    <message>
        <source>Delete songs</source>
        <translation>Elimina brani</translation>
    </message>
    <message>
        <source>Change tempo</source>
        <translation>Cambia tempo</translation>
    </message>
    <message>
        <source>Change song data</source>
        <translation>Dati brano</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Esci</translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>Seleziona tutto</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Avanti</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Period</source>
        <translation>Periodo</translation>
    </message>
    <message>
        <source>Moment</source>
        <translation>Momento</translation>
    </message>
    <message>
        <source>Vol L</source>
        <translation>Vol S</translation>
    </message>
    <message>
        <source>Vol R</source>
        <translation>Vol D</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Salva</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Azzera</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Applica</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Cancella</translation>
    </message>
    <message>
        <source>Mute L</source>
        <translation>Muto S</translation>
    </message>
    <message>
        <source>Mute R</source>
        <translation>Muto D</translation>
    </message>
    <message>
        <source>Fade 0</source>
        <translation>Sfuma 0</translation>
    </message>
    <message>
        <source>Fade 1</source>
        <translation>Sfuma 1</translation>
    </message>
    <message>
        <source>Fade 2</source>
        <translation>Sfuma 2</translation>
    </message>
    <message>
        <source>Fade 3</source>
        <translation>Sfuma 3</translation>
    </message>
    <message>
        <source>Fade 4</source>
        <translation>Sfuma 4</translation>
    </message>
    <message>
        <source>Fade 5</source>
        <translation>Sfuma 5</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Fermo</translation>
    </message>
    <message>
        <source> dB</source>
        <translation> dB</translation>
    </message>
    <message>
        <source>USB non present</source>
        <translation>USB non presente</translation>
    </message>
    <message>
        <source>No songs found</source>
        <translation>Nessun brano trovato</translation>
    </message>
    <message>
        <source>Song Error</source>
        <translation>Errore brano</translation>
    </message>
    <message>
        <source>Paused %1 / %2</source>
        <translation>Pausa %1 / %2</translation>
    </message>
    <message>
        <source>Play %1 / %2</source>
        <translation>Riprod. %1 / %2</translation>
    </message>
    <message>
        <source>Internal memory</source>
        <translation>Memoria interna</translation>
    </message>
    <message>
        <source>Recordings</source>
        <translation>Registrazioni</translation>
    </message>
    <message>
        <source>Type a name or position of song:</source>
        <translation>Scrivi un nome o la posizione del brano:</translation>
    </message>
    <message>
        <source>No matches.</source>
        <translation>Nessun risultato.</translation>
    </message>
    <message>
        <source>End</source>
        <translation>Fine</translation>
    </message>
    <message>
        <source>Int.: %1MB / %2MB</source>
        <translation>Int.: %1MB / %2MB</translation>
    </message>
    <message>
        <source>Import songs</source>
        <translation>Importa brani</translation>
    </message>
    <message>
        <source>Export songs</source>
        <translation>Esporta brani</translation>
    </message>
    <message>
        <source>New group name:</source>
        <translation>Nome del nuovo gruppo:</translation>
    </message>
    <message>
        <source>Group %1 created.</source>
        <translation>Gruppo %1 creato.</translation>
    </message>
    <message>
        <source>Failed to create %1 group.</source>
        <translation>Impossibile creare il gruppo %1.</translation>
    </message>
    <message>
        <source>Rename group %1 to:</source>
        <translation>Rinomina il gruppo %1 in:</translation>
    </message>
    <message>
        <source>Group renamed to %1.</source>
        <translation>Gruppo rinominato in %1.</translation>
    </message>
    <message>
        <source>Failed to rename.</source>
        <translation>Impossibile rinominare.</translation>
    </message>
    <message>
        <source>Delete group %1?</source>
        <translation>Eliminare il gruppo %1?</translation>
    </message>
    <message>
        <source>Group deleted.</source>
        <translation>Gruppo eliminato.</translation>
    </message>
    <message>
        <source>Failed to delete.</source>
        <translation>Impossibile eliminare.</translation>
    </message>
    <message>
        <source>Rename song %1 to:</source>
        <translation>Rinomina il brano %1 in:</translation>
    </message>
    <message>
        <source>Song renamed to %1.</source>
        <translation>Brano rinominato in %1.</translation>
    </message>
    <message>
        <source>List is saved to USB key.</source>
        <translation>Lista salvata sulla chiavetta USB.</translation>
    </message>
    <message>
        <source>Failed save.</source>
        <translation>Salvataggio non riuscito.</translation>
    </message>
    <message>
        <source>Save list</source>
        <translation>Salva lista</translation>
    </message>
    <message>
        <source>Select songs to be added</source>
        <translation>Seleziona i brani da aggiungere</translation>
    </message>
    <message>
        <source>Select songs to be deleted</source>
        <translation>Seleziona i brani da eliminare</translation>
    </message>
    <message>
        <source>Select songs to be copied</source>
        <translation>Seleziona i brani da copiare</translation>
    </message>
    <message>
        <source>Select song for tempo change</source>
        <translation>Seleziona il brano per il cambio di tempo</translation>
    </message>
    <message>
        <source>Drag and drop songs to reorder</source>
        <translation>Trascina i brani per riordinarli</translation>
    </message>
    <message>
        <source>No songs selected.</source>
        <translation>Nessun brano selezionato.</translation>
    </message>
    <message>
        <source>Select a destination group</source>
        <translation>Seleziona il gruppo di destinazione</translation>
    </message>
    <message>
        <source>Invalid destination group.</source>
        <translation>Gruppo di destinazione non valido.</translation>
    </message>
    <message>
        <source>Failed to add.</source>
        <translation>Impossibile aggiungere.</translation>
    </message>
    <message>
        <source>Add songs</source>
        <translation>Aggiungi brani</translation>
    </message>
    <message>
        <source>Songs added.</source>
        <translation>Brani aggiunti.</translation>
    </message>
    <message>
        <source>%1 songs added. %2 duplicates ignored</source>
        <translation>%1 brani aggiunti. %2 duplicati ignorati</translation>
    </message>
    <message>
        <source>Delete %1 songs?</source>
        <translation>Eliminare %1 brani?</translation>
    </message>
    <message>
        <source>Invalid group.</source>
        <translation>Gruppo non valido.</translation>
    </message>
    <message>
        <source>Songs deleted.</source>
        <translation>Brani eliminati.</translation>
    </message>
    <message>
        <source>Songs reordered.</source>
        <translation>Brani riordinati.</translation>
    </message>
    <message>
        <source>Failed to reorder.</source>
        <translation>Impossibile riordinare.</translation>
    </message>
    <message>
        <source>Order songs</source>
        <translation>Ordina brani</translation>
    </message>
    <message>
        <source>Songs copy</source>
        <translation>Copia brani</translation>
    </message>
    <message>
        <source>Failed to copy.</source>
        <translation>Impossibile copiare.</translation>
    </message>
    <message>
        <source>Select new tempo (80% - 120%):</source>
        <translation>Scegli il nuovo tempo (80% - 120%):</translation>
    </message>
    <message>
        <source>Tempo operation failed.</source>
        <translation>Cambio di tempo non riuscito.</translation>
    </message>
    <message>
        <source>Invalid case</source>
        <translation>Caso non valido</translation>
    </message>
    <message>
        <source>Wizard</source>
        <translation>Procedura guidata</translation>
    </message>
    <message>
        <source>(none)</source>
        <translation>(nessuno)</translation>
    </message>
    <message>
        <source>Select period:</source>
        <translation>Scegli il periodo:</translation>
    </message>
    <message>
        <source>Select moment:</source>
        <translation>Scegli il momento:</translation>
    </message>
    <message>
        <source>Failed to modify.</source>
        <translation>Impossibile modificare.</translation>
    </message>
    <message>
        <source>Song data</source>
        <translation>Dati brano</translation>
    </message>
    <message>
        <source>Usb media removed</source>
        <translation>Chiavetta USB rimossa</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Backup</translation>
    </message>
    <message>
        <source>Lyra backup file exist. Overwrite?</source>
        <translation>Il file di backup Lyra esiste. Sovrascrivere?</translation>
    </message>
    <message>
        <source>Lyra backup</source>
        <translation>Backup Lyra</translation>
    </message>
    <message>
        <source>Failed to start.</source>
        <translation>Avvio non riuscito.</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Ripristino</translation>
    </message>
    <message>
        <source>All existing songs and groups will be overwritten! Continue?</source>
        <translation>Tutti i brani e i gruppi esistenti saranno sovrascritti! Continuare?</translation>
    </message>
    <message>
        <source>Lyra restore</source>
        <translation>Ripristino Lyra</translation>
    </message>
    <message>
        <source>No backup on usb media</source>
        <translation>Nessun backup sulla chiavetta USB</translation>
    </message>
</context>
<context>
    <name>PlayerTouchDialog</name>
    <message>
        <source>One Touch Play</source>
        <translation>Play a un tocco</translation>
    </message>
    <message>
        <source>Repeat song</source>
        <translation>Ripeti brano</translation>
    </message>
    <message>
        <source>Repeat list</source>
        <translation>Ripeti lista</translation>
    </message>
</context>
<context>
    <name>PresetsDialog</name>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>Celebrant:</source>
        <translation>Celebrante:</translation>
    </message>
    <message>
        <source>Celebration:</source>
        <translation>Celebrazione:</translation>
    </message>
    <message>
        <source>List:</source>
        <translation>Elenco:</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Errore</translation>
    </message>
    <message>
        <source>That preset is not configured!</source>
        <translation>Questo preset non è configurato!</translation>
    </message>
</context>
<context>
    <name>PresetsGroupBox</name>
    <message>
        <source>PRESETS</source>
        <translation>PRESET</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Backup</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Ripristino</translation>
    </message>
    <message>
        <source>Presets setup</source>
        <translation>Impostazione preset</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Salva</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Errore</translation>
    </message>
    <message>
        <source>That preset is not configured!</source>
        <translation>Questo preset non è configurato!</translation>
    </message>
    <message>
        <source>Do you want to save the current preset on %1 position?</source>
        <translation>Vuoi salvare il preset attuale nella posizione %1?</translation>
    </message>
    <message>
        <source>Failed to save the file</source>
        <translation>Salvataggio del file non riuscito</translation>
    </message>
</context>
<context>
    <name>PresetsSetupDialog</name>
    <message>
        <source>Presets Setup</source>
        <translation>Impostazione preset</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Salva</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>Celebrant:</source>
        <translation>Celebrante:</translation>
    </message>
    <message>
        <source>Celebration:</source>
        <translation>Celebrazione:</translation>
    </message>
    <message>
        <source>List:</source>
        <translation>Elenco:</translation>
    </message>
    <message>
        <source>Preset name</source>
        <translation>Nome del preset</translation>
    </message>
    <message>
        <source>Change name to:</source>
        <translation>Cambia il nome in:</translation>
    </message>
</context>
<context>
    <name>RecordDialog</name>
    <message>
        <source>Recorder</source>
        <translation>Registratore</translation>
    </message>
    <message>
        <source>Left ch:</source>
        <translation>Canale S:</translation>
    </message>
    <message>
        <source>Right ch:</source>
        <translation>Canale D:</translation>
    </message>
    <message>
        <source>Internal memory</source>
        <translation>Memoria interna</translation>
    </message>
    <message>
        <source>USB stick</source>
        <translation>Chiavetta USB</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Fermo</translation>
    </message>
    <message>
        <source>Unknown channel %1</source>
        <translation>Canale sconosciuto %1</translation>
    </message>
    <message>
        <source>Same as Left</source>
        <translation>Come il sinistro</translation>
    </message>
    <message>
        <source>No USB media</source>
        <translation>Nessuna chiavetta USB</translation>
    </message>
    <message>
        <source>RECORDING %1</source>
        <translation>REGISTRAZIONE %1</translation>
    </message>
    <message>
        <source>Recorder function not available while streaming.</source>
        <translation>Registratore non disponibile durante lo streaming.</translation>
    </message>
    <message>
        <source>Manually type name</source>
        <translation>Nome manuale</translation>
    </message>
    <message>
        <source>Set Rec file:</source>
        <translation>Nome del file di registrazione:</translation>
    </message>
</context>
<context>
    <name>SboxDialog</name>
    <message>
        <source>Orvo Status</source>
        <translation>Stato Orvo</translation>
    </message>
    <message>
        <source>Out Stream</source>
        <translation>Flusso in uscita</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>Manual CAM</source>
        <translation>Camera manuale</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Avvia</translation>
    </message>
    <message>
        <source>Stream at power on</source>
        <translation>Trasmetti all&apos;accensione</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>No Signal</source>
        <translation>Nessun segnale</translation>
    </message>
    <message>
        <source>Orvo version: %1</source>
        <translation>Versione Orvo: %1</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>STOP</source>
        <translation>FERMO</translation>
    </message>
    <message>
        <source>CONNECTING</source>
        <translation>IN CONNESSIONE</translation>
    </message>
    <message>
        <source>%1x%2 %3 fps</source>
        <translation>%1x%2 %3 fps</translation>
    </message>
    <message>
        <source>%1 Hz, %2 ch</source>
        <translation>%1 Hz, %2 can.</translation>
    </message>
    <message>
        <source>INV RES</source>
        <translation>RIS. ERRATA</translation>
    </message>
    <message>
        <source>Activate</source>
        <translation>Attiva</translation>
    </message>
</context>
<context>
    <name>SenseDialog</name>
    <message>
        <source>Sense</source>
        <translation>Sense</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>MIC Autosense</source>
        <translation>Autosense MIC</translation>
    </message>
    <message>
        <source>Sensitivity</source>
        <translation>Sensibilità</translation>
    </message>
    <message>
        <source> dB</source>
        <translation> dB</translation>
    </message>
</context>
<context>
    <name>StripBox</name>
    <message>
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Type access password:</source>
        <translation>Digita la password di accesso:</translation>
    </message>
</context>
<context>
    <name>VersionDialog</name>
    <message>
        <source>Version</source>
        <translation>Versione</translation>
    </message>
    <message>
        <source>Corvid Lite: %1
</source>
        <translation>Corvid Lite: %1
</translation>
    </message>
    <message>
        <source>Server %1: %2
DSP %3: %4</source>
        <translation>Server %1: %2
DSP %3: %4</translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation>Non connesso</translation>
    </message>
</context>
<context>
    <name>VirtualInput</name>
    <message>
        <source>Input</source>
        <translation>Inserimento</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>DEL</source>
        <translation>CANC</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Mostra</translation>
    </message>
    <message>
        <source>123</source>
        <translation>123</translation>
    </message>
    <message>
        <source>abc</source>
        <translation>abc</translation>
    </message>
    <message>
        <source>SHIFT</source>
        <translation>MAIUSC</translation>
    </message>
    <message>
        <source>Value is out of range.</source>
        <translation>Valore fuori dall&apos;intervallo consentito.</translation>
    </message>
</context>
<context>
    <name>WaitDialog</name>
    <message>
        <source>Wait...</source>
        <translation>Attendere...</translation>
    </message>
</context>
</TS>
